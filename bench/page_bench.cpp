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
// then the slowest against its goal, and whether it was met. Goal under
// AddressSanitizer on two busy cores: every page under a third of
// page_fuzz's limit (tests/fuzz/time_limits.txt). Goals in a release build:
// a page without pictures within the figures of help/pagecheck.h (0.06 s),
// and no page that names a refused picture (late.png, header.png,
// blocks.png) slower than the slowest page whose pictures are all shown, in
// the same run. Run one file a process as well as all in one: a page that a
// process shows first pays for what Qt keeps from one page to the next. On
// two busy cores, as the fuzz stage runs:
//
//   tests/fuzz/make_page_seeds.py /tmp/page_seeds assets
//   taskset -c 0 sh -c 'while :; do :; done' &
//   taskset -c 1 sh -c 'while :; do :; done' &
//   taskset -c 0,1 build/bench/page_bench /tmp/page_seeds/*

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

// Whether this is the fuzz tree's build, where the page check's figures
// grow by AddressSanitizer's checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

// A page without pictures in a release build, as help/pagecheck.h gives it.
constexpr double RELEASE_GOAL = 0.06;

// Whether the page names a picture of page_fuzz's folder that the viewer
// refuses, after its last row, at its header or at a block past its rows'.
bool NamesRefusedPicture(const std::string& page)
{
    for (const char* name : {"src=\"late.png", "src=\"header.png", "src=\"blocks.png"})
        if (page.find(name) != std::string::npos)
            return true;
    return false;
}

// The slowest of some files; none until one is taken.
struct TSlowest
{
    double seconds = 0;
    const char* file = nullptr;

    void Take(double taken, const char* name)
    {
        if (file == nullptr || taken > seconds) {
            seconds = taken;
            file = name;
        }
    }
    const char* Name() const { return file == nullptr ? "none" : file; }
};

// Whether a goal was met, or that it was not measured: no page that it
// needs was given.
const char* Verdict(bool measured, bool met)
{
    return !measured ? "not measured (no such page given)" : met ? "met" : "not met";
}
} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const std::uint8_t empty = 0;
    LLVMFuzzerTestOneInput(&empty, 0);
    TSlowest every;
    // By what the page shows.
    TSlowest withoutPictures;
    TSlowest shownPictures;
    TSlowest refusedPictures;
    for (int file = 1; file < argc; ++file) {
        std::ifstream stream(argv[file], std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const double start = ThreadSeconds();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        const double taken = ThreadSeconds() - start;
        std::printf("%-40s %7.3f s  %s\n", argv[file], taken, Shown(input) ? "shown" : "refused");
        every.Take(taken, argv[file]);
        if (input.find("<img") == std::string::npos)
            withoutPictures.Take(taken, argv[file]);
        else if (NamesRefusedPicture(input))
            refusedPictures.Take(taken, argv[file]);
        else
            shownPictures.Take(taken, argv[file]);
    }
    if (SANITIZED) {
        const double goal = MORVANE_INPUT_SECONDS / 3.0;
        std::printf("slowest: %s, %.3f s (goal: under %.2f s under AddressSanitizer on two busy cores): %s\n",
                    every.Name(), every.seconds, goal, Verdict(every.file != nullptr, every.seconds < goal));
        return 0;
    }
    std::printf("slowest page without pictures: %s, %.3f s (goal: under %.2f s): %s\n", withoutPictures.Name(),
                withoutPictures.seconds, RELEASE_GOAL,
                Verdict(withoutPictures.file != nullptr, withoutPictures.seconds < RELEASE_GOAL));
    std::printf("slowest page of refused pictures: %s, %.3f s (goal: no slower than the slowest page of pictures "
                "shown, %s, %.3f s): %s\n",
                refusedPictures.Name(), refusedPictures.seconds, shownPictures.Name(), shownPictures.seconds,
                Verdict(refusedPictures.file != nullptr && shownPictures.file != nullptr,
                        refusedPictures.seconds <= shownPictures.seconds));
    return 0;
}
