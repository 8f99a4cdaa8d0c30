#pragma once

// The family of the operating system as the program's tunings know it:
// 0 old family, 1 newer family, 2 the family the tunings were made on.
// This build always answers 2 unless a test sets another answer.
int GetWindowsFamily();
void SetWindowsFamilyForTests(int family);
