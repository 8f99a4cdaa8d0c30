#pragma once

// Thrown by an operation that fails (a device that does not open, a file that
// cannot be written) and caught at the operation's boundary, which reports it.
struct TOperationFailed
{
    int code = 1;
};
