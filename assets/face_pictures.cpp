// SPDX-License-Identifier: MIT
#include "assets/face_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

namespace velmora::assets {

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kWhite = 0xffffffff;

// Pip places on a 3 x 3 grid, column and row 0..2; every layout is symmetric under a half turn.
struct Cell {
    int col;
    int row;
};
constexpr Cell kPipCells[] = {
    {1, 1},                                                                  // 1
    {0, 0}, {2, 2},                                                          // 2
    {0, 0}, {1, 1}, {2, 2},                                                  // 3
    {0, 0}, {2, 0}, {0, 2}, {2, 2},                                          // 4
    {0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2},                                  // 5
    {0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2},                          // 6
    {0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2},                  // 7
    {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},          // 8
    {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},  // 9
};

bool HasPips(int face) {
    return face >= 1 && face <= 9;
}

// The pips of a face 1..9.
std::span<const Cell> PipCells(int face) {
    const std::size_t first = static_cast<std::size_t>((face - 1) * face / 2);
    return {kPipCells + first, static_cast<std::size_t>(face)};
}

// Geometry of the die in units of the 32-pixel built-in: the die covers [1, 31] with corners of
// radius 5; pip centres on the grid 8, 16, 24.
constexpr double kDieInset = 1.0;
constexpr double kCornerRadius = 5.0;
constexpr double kGridStep = 8.0;
constexpr double kPipRadius = 3.2;
constexpr double kCentrePipRadius = 5.2;
// Below this side the pips are set pixel by pixel.
constexpr int kVectorPipsFrom = 48;

// Whether the point lies in the rounded square [lo, hi]^2 with corner radius r.
bool InRoundedSquare(double x, double y, double lo, double hi, double r) {
    const double dx = std::max({0.0, lo + r - x, x - (hi - r)});
    const double dy = std::max({0.0, lo + r - y, y - (hi - r)});
    return dx * dx + dy * dy <= r * r;
}

// --- The built-ins, set pixel by pixel so that no colour outside the palette appears. ---

bool InDie(int x, int y) {
    return x >= 0 && y >= 0 && x < kBuiltInPixels && y < kBuiltInPixels &&
           InRoundedSquare(x + 0.5, y + 0.5, kDieInset, kBuiltInPixels - kDieInset, kCornerRadius);
}

// Sets the pixels whose centres lie in the disc; the colour must be opaque.
void FillDisc(QImage& image, double cx, double cy, double r, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) image.setPixel(x, y, colour);
        }
    }
}

// Snaps r to a whole n (from n - 0.25 up) plus a tenth, so the disc stays round and apart from
// its neighbours: n = 1 gives 2 x 2 pixels, 2 a 4 x 4 square without corners, 3 the 6-pixel dot.
double PixelRadius(double r) {
    return std::floor(r + 0.25) + 0.1;
}

// The pips of a face 1..9 set pixel by pixel, for the built-ins and small sizes where antialiased
// pips turn grey; unit is the picture side over 32.
void FillPips(QImage& image, int face, double unit) {
    if (!HasPips(face)) return;
    const double middle = image.width() / 2.0;
    const double step = std::round(kGridStep * unit);
    if (face == 1) {
        FillDisc(image, middle, middle, PixelRadius(kCentrePipRadius * unit), kRed);
        return;
    }
    for (const Cell c : PipCells(face)) {
        FillDisc(image, middle + (c.col - 1) * step, middle + (c.row - 1) * step,
                 PixelRadius(kPipRadius * unit), kBlack);
    }
}

QImage MakeBuiltIn(int face) {
    QImage image(kBuiltInPixels, kBuiltInPixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < kBuiltInPixels; ++y) {
        for (int x = 0; x < kBuiltInPixels; ++x) {
            if (!InDie(x, y)) continue;
            // The outline: die pixels with a side neighbour outside the die.
            const bool edge =
                !InDie(x - 1, y) || !InDie(x + 1, y) || !InDie(x, y - 1) || !InDie(x, y + 1);
            image.setPixel(x, y, edge ? kBlack : kWhite);
        }
    }
    FillPips(image, face, 1.0);
    return image;
}

// --- The vector faces. ---

// Digits are stroked centre lines in a cell kDigitWidth wide and 1 high (y down).
constexpr double kDigitWidth = 0.58;
constexpr double kDigitGap = 0.24;
constexpr double kOneDigitHeight = 0.5;   // of the picture side
constexpr double kTwoDigitHeight = 0.46;  // of the picture side
constexpr double kDigitStroke = 0.14;     // of the digit height

// Below this side strokes blur, and the digits come from a 4 x 7 pixel font instead.
constexpr int kVectorDigitsFrom = 24;
constexpr int kGlyphWidth = 4;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphGap = 2;
constexpr const char* kGlyphs[10][kGlyphHeight] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"####", "...#", "..#.", ".##.", "...#", "#..#", ".##."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

constexpr const char* kMinusGlyph[kGlyphHeight] = {"....", "....", "....", "####",
                                                   "....", "....", "...."};
constexpr const char* kPlusGlyph[kGlyphHeight] = {"....", ".#..", ".#..", "####",
                                                  ".#..", ".#..", "...."};

const char* const* GlyphOf(QChar ch) {
    if (ch == u'-') return kMinusGlyph;
    if (ch == u'+') return kPlusGlyph;
    return kGlyphs[ch.digitValue()];
}

// The centre lines of '-' and '+' in a digit's cell.
QPainterPath SignPath(QChar sign) {
    const double w = kDigitWidth;
    QPainterPath p;
    p.moveTo(0, 0.5);
    p.lineTo(w, 0.5);
    if (sign == u'+') {
        p.moveTo(w / 2, 0.5 - w / 2);
        p.lineTo(w / 2, 0.5 + w / 2);
    }
    return p;
}

QPainterPath DigitPath(int digit) {
    const double w = kDigitWidth;
    QPainterPath p;
    switch (digit) {
        case 0:
            p.addRoundedRect(QRectF(0, 0, w, 1), w / 2, w / 2);
            break;
        case 1:
            p.moveTo(w * 0.12, 0.2);
            p.lineTo(w * 0.55, 0);
            p.lineTo(w * 0.55, 1);
            p.moveTo(w * 0.15, 1);
            p.lineTo(w * 0.95, 1);
            break;
        case 2: {
            const QRectF bowl(0, 0, w, 0.56);
            p.arcMoveTo(bowl, 155);
            p.arcTo(bowl, 155, -195);
            p.lineTo(0, 1);
            p.lineTo(w, 1);
            break;
        }
        case 3: {
            const QRectF top(w * 0.06, 0, w * 0.86, 0.47);
            const QRectF bottom(0, 0.47, w, 0.53);
            p.arcMoveTo(top, 150);
            p.arcTo(top, 150, -240);
            p.arcTo(bottom, 90, -250);
            break;
        }
        case 4:
            p.moveTo(w * 0.74, 1);
            p.lineTo(w * 0.74, 0);
            p.lineTo(0, 0.68);
            p.lineTo(w, 0.68);
            break;
        case 5: {
            const QRectF bowl(0, 0.36, w, 0.64);
            p.moveTo(w * 0.92, 0);
            p.lineTo(w * 0.1, 0);
            p.lineTo(w * 0.04, 0.45);
            p.arcTo(bowl, 130, -280);
            break;
        }
        case 6:
            p.moveTo(w * 0.85, 0.02);
            p.cubicTo(w * 0.35, 0.1, 0, 0.4, 0, 0.71);
            p.addEllipse(QRectF(0, 0.42, w, 0.58));
            break;
        case 7:
            p.moveTo(0, 0);
            p.lineTo(w, 0);
            p.lineTo(w * 0.3, 1);
            break;
        case 8:
            p.addEllipse(QRectF(w * 0.06, 0, w * 0.88, 0.46));
            p.addEllipse(QRectF(0, 0.46, w, 0.54));
            break;
        case 9:
            p = QTransform(-1, 0, 0, -1, w, 1).map(DigitPath(6));
            break;
        default:
            break;
    }
    return p;
}

// The digits and signs of text set pixel by pixel, centred.
void SetPixelText(QImage& image, const QString& text) {
    const int width = static_cast<int>(text.size()) * (kGlyphWidth + kGlyphGap) - kGlyphGap;
    int left = (image.width() - width) / 2;
    const int top = (image.height() - kGlyphHeight) / 2;
    for (const QChar ch : text) {
        const char* const* glyph = GlyphOf(ch);
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                const QPoint p(left + x, top + y);
                if (glyph[y][x] == '#' && image.rect().contains(p)) image.setPixel(p, kBlack);
            }
        }
        left += kGlyphWidth + kGlyphGap;
    }
}

void SetPixelNumber(QImage& image, int value) {
    SetPixelText(image, QString::number(value));
}

// The digits and signs of text stroked, centred; a long text is made smaller to fit the face.
void DrawText(QPainter& painter, const QString& text, double side) {
    const double cells = text.size() * kDigitWidth + (text.size() - 1) * kDigitGap;
    const double height =
        std::min((text.size() == 1 ? kOneDigitHeight : kTwoDigitHeight) * side, 0.7 * side / cells);
    double left = (side - cells * height) / 2;
    const double top = (side - height) / 2;
    QPen pen(QColor::fromRgb(kBlack), std::max(1.0, kDigitStroke * height), Qt::SolidLine,
             Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QChar ch : text) {
        QTransform place;
        place.translate(left, top);
        place.scale(height, height);
        painter.drawPath(place.map(ch.isDigit() ? DigitPath(ch.digitValue()) : SignPath(ch)));
        left += (kDigitWidth + kDigitGap) * height;
    }
}

void DrawNumber(QPainter& painter, int value, double side) {
    DrawText(painter, QString::number(value), side);
}

}  // namespace

const std::array<QRgb, 16>& Vga16Palette() {
    static const std::array<QRgb, 16> palette{
        0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
        0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
        0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
    };
    return palette;
}

QImage BuiltInFace(int face) {
    // Each picture is drawn the first time it is asked for, then shared.
    static std::array<QImage, 10> faces;
    static std::array<std::once_flag, 10> drawn;
    const auto slot = static_cast<std::size_t>(HasPips(face) ? face : 0);
    std::call_once(drawn[slot], [slot] { faces[slot] = MakeBuiltIn(static_cast<int>(slot)); });
    return faces[slot];
}

QImage DieSixPicture() {
    return BuiltInFace(6);
}

namespace {

// The blank die, white with its outline, drawn by painter into image.
void DrawBlankDie(QPainter& painter, int pixels) {
    const double side = pixels;
    const double unit = side / kBuiltInPixels;

    // Whole-pixel outline width and inset keep the straight edges crisp at every size.
    const double inset = std::floor(kDieInset * unit + 0.25);
    const double line = std::max(1.0, std::round(unit));
    const QRectF body(inset + line / 2, inset + line / 2, side - 2 * inset - line,
                      side - 2 * inset - line);
    const double radius = std::max(0.0, kCornerRadius * unit - line / 2);
    painter.setPen(
        QPen(QColor::fromRgb(kBlack), line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor::fromRgb(kWhite));
    painter.drawRoundedRect(body, radius, radius);
}

}  // namespace

QImage RenderFace(int face, FaceStyle style, int pixels) {
    if (pixels < 1 || pixels > kMaxRenderPixels) return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double side = pixels;
    const double unit = side / kBuiltInPixels;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawBlankDie(painter, pixels);

    const bool inRange = face >= 0 && face <= 20;
    if (inRange && style == FaceStyle::Pips && HasPips(face)) {
        if (pixels < kVectorPipsFrom) {
            painter.end();
            FillPips(image, face, unit);
        } else {
            painter.setPen(Qt::NoPen);
            const double middle = side / 2;
            const double step = kGridStep * unit;
            if (face == 1) {
                painter.setBrush(QColor::fromRgb(kRed));
                const double r = kCentrePipRadius * unit;
                painter.drawEllipse(QPointF(middle, middle), r, r);
            } else {
                painter.setBrush(QColor::fromRgb(kBlack));
                const double r = kPipRadius * unit;
                for (const Cell c : PipCells(face)) {
                    painter.drawEllipse(
                        QPointF(middle + (c.col - 1) * step, middle + (c.row - 1) * step), r, r);
                }
            }
        }
    } else if (inRange) {
        if (pixels < kVectorDigitsFrom) {
            painter.end();
            SetPixelNumber(image, face);
        } else {
            DrawNumber(painter, face, side);
        }
    }
    if (painter.isActive()) painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage RenderText(const QString& text, int pixels) {
    if (pixels < 1 || pixels > kMaxRenderPixels) return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawBlankDie(painter, pixels);
    const int pixelWidth = static_cast<int>(text.size()) * (kGlyphWidth + kGlyphGap) - kGlyphGap;
    if (text.isEmpty()) {
        // the blank face
    } else if (pixels < kVectorDigitsFrom && pixelWidth <= pixels - 4) {
        painter.end();
        SetPixelText(image, text);
    } else {
        DrawText(painter, text, pixels);
    }
    if (painter.isActive()) painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage RenderValue(std::int64_t value, int pixels) {
    return RenderText(QString::number(value), pixels);
}

QImage RenderFudge(int face, int pixels) {
    return RenderText(face < 0   ? QStringLiteral("-")
                      : face > 0 ? QStringLiteral("+")
                                 : QString(),
                      pixels);
}

QString IconFileName(int face, FaceStyle style) {
    return QStringLiteral("%1%2")
        .arg(style == FaceStyle::Pips ? QStringLiteral("sai") : QStringLiteral("num"))
        .arg(face, 2, 10, QLatin1Char('0'));
}

QImage ApplicationIcon(int pixels) {
    if (pixels < 1 || pixels > kMaxRenderPixels) return {};
    if (pixels < 32) return RenderFace(6, FaceStyle::Pips, pixels);
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const int die = pixels * 11 / 16;
    QPainter painter(&icon);
    painter.drawImage(0, 0, RenderFace(5, FaceStyle::Pips, die));
    painter.drawImage(pixels - die, pixels - die, RenderFace(6, FaceStyle::Pips, die));
    return icon;
}

}  // namespace velmora::assets
