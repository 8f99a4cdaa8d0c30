#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <string>

// Colours are 0x00BBGGRR: red in the low byte, blue in the high byte.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;

// A rectangle of pixels: left and top inside, right and bottom outside.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};

struct TPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// How a rectangle copy combines source and destination.
enum TCopyMode {
    SRCCOPY, // the source replaces the destination
    SRCAND,  // destination AND source: white source pixels leave the destination
};

enum TBrushStyle {
    bsSolid,
    bsBDiagonal, // lines rising to the right, 8 pixels apart; the rest is left alone
};

struct TPen
{
    TColor color = clBlack;
};

struct TBrush
{
    TColor color = clWhite;
    TBrushStyle style = bsSolid;
};

// The program's one text face at a size in points (96 pixels per inch).
struct TFont
{
    TColor color = clBlack;
    int size = 8;
    bool bold = false;
};

// The program's fixed text face (DejaVu Sans) at a size in points and weight.
QFont MakeFixedFont(int pointSize, bool bold);

// Draws on an image by the pixel rules that every drawing of the program
// keeps to: shapes cover [left, right) x [top, bottom), lines leave out their
// end pixel, rectangle copies move (right - left) x (bottom - top) pixels.
// The image is not owned and must be RGB32.
class TCanvas
{
public:
    explicit TCanvas(QImage* image);

    TPen pen;
    TBrush brush;
    TFont font;
    TCopyMode copyMode = SRCCOPY;

    // Outline in the pen colour, inside filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // The brush over the rectangle, no outline.
    void FillRect(const TRect& rect);
    void MoveTo(int x, int y);
    // A line in the pen colour from the pen position up to, but not including,
    // the given point, which becomes the pen position.
    void LineTo(int x, int y);
    TPoint GetPenPos() const { return penPos; }
    // The part of the ellipse inside [x1, x2) x [y1, y2) from the ray through
    // (x3, y3) counter-clockwise to the ray through (x4, y4); equal rays give
    // the whole ellipse.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Copies the source rectangle onto the destination rectangle in the copy
    // mode, scaled when the two sizes differ.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    // Fills with the brush the 4-connected surface of pixels of the given
    // colour that holds (x, y); nothing when (x, y) has another colour.
    void FloodFill(int x, int y, TColor surfaceColor);
    // Text with its cell's top-left corner at (x, y); a solid brush fills the
    // cell first. The pen moves to the end of the text.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    int Width() const { return image->width(); }
    int Height() const { return image->height(); }
    QImage& Image() { return *image; }
    const QImage& Image() const { return *image; }

private:
    // The image's pixels, taken once for a whole drawing operation: a shape
    // of many pixels then asks the image for its memory (and the sharing
    // check that comes with it) once, not at every pixel.
    struct TPixels
    {
        QRgb* bits;
        qsizetype stride; // pixels from one line to the next
        int width;
        int height;

        bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
        QRgb& At(int x, int y) const { return bits[y * stride + x]; }
        void Set(int x, int y, QRgb value) const
        {
            if (Inside(x, y))
                At(x, y) = value;
        }
    };
    TPixels Pixels();

    bool Inside(int x, int y) const;
    // A copy of equal sizes, clipped to both images.
    void CopyUnscaled(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    bool BrushCovers(int x, int y) const;
    void PaintBrushPixel(const TPixels& pixels, int x, int y);

    QImage* image;
    TPoint penPos;
};

// Conversions between program colours and the image's pixels.
QRgb ToRgb(TColor color);
TColor FromRgb(QRgb rgb);
