// The processor time of showing page files as page_fuzz shows them, by
// page_fuzz's own code: each file is what page_fuzz takes (a page, then after
// a form feed its style sheet, as its seeds are written), shown in the manual
// window and in the demonstration overlay, laid out and drawn at its top and
// at its end, after an empty input as libFuzzer runs one first. A page may
// name the pictures that page_fuzz writes beside it (its seeds name them:
// largest_picture, late_refused_pictures, ...), each decoded in each viewer.
// Built in the release tree, it gives the figures of src/help/pagecheck.h
// and of pictures on a page (help/picture.h); built in the fuzz tree
// (build-asan), the time of each seed under AddressSanitizer against
// page_fuzz's limit.
//
//   page_bench FILE...
//
// Prints, for each file in the order given, the calling thread's processor
// time in seconds and whether the page check shows the page or refuses it;
// then the slowest. Goal: every page under a third of page_fuzz's limit
// (tests/fuzz/time_limits.txt) under AddressSanitizer on two busy cores,
// and in a release build within the figures of help/pagecheck.h (0.06 s)
// and the decoding of the page's pictures in each viewer: no page of refused
// pictures slower than largest_picture, the slowest picture shown. Run one
// file a process as well as all in one: a page that a process shows first
// pays for what Qt keeps from one page to the next. On two busy cores, as
// the fuzz stage runs:
//
//   tests/fuzz/make_page_seeds.py /tmp/page_seeds assets
//   taskset -c 0 sh -c 'while :; do :; done' &
//   taskset -c 1 sh -c 'while :; do :; done' &
//   for seed in largest_picture late_refused_pictures; do
//       taskset -c 0,1 build/bench/page_bench /tmp/page_seeds/$seed
//   done

#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/inputtime.h"
#include "help/pagecheck.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// Whether the page check shows the page of the input, with the input's style
// sheet.
bool Shown(const std::string& input)
{
    const std::size_t split = input.find('\f');
    const QByteArray sheet =
        split == std::string::npos ? QByteArray() : QByteArray::fromStdString(input.substr(split + 1));
    return ShowablePage(input.substr(0, split), QUrl::fromLocalFile("/pages/page.html"),
                        [&](const QUrl&) { return sheet; })
        .has_value();
}
} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const std::uint8_t empty = 0;
    LLVMFuzzerTestOneInput(&empty, 0);
    double slowest = 0;
    const char* slowestFile = "";
    for (int file = 1; file < argc; ++file) {
        std::ifstream stream(argv[file], std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const double start = ThreadSeconds();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        const double taken = ThreadSeconds() - start;
        std::printf("%-40s %7.3f s  %s\n", argv[file], taken, Shown(input) ? "shown" : "refused");
        if (taken > slowest) {
            slowest = taken;
            slowestFile = argv[file];
        }
    }
    std::printf("slowest: %s, %.3f s (goal: under %.2f s under AddressSanitizer on two busy cores, 0.06 s in a "
                "release build and the decoding of the page's pictures)\n",
                slowestFile, slowest, MORVANE_INPUT_SECONDS / 3.0);
    return 0;
}
