// SPDX-License-Identifier: MIT
#include "ui/board/die_shapes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

#include "assets/face_pictures.h"
#include "ui/board/die_marks.h"
#include "ui/board/icon_pictures.h"
#include "ui/board/lock_mark.h"

namespace velmora::ui {

namespace {

// Bluish green and vermillion come last: they are also the colours of success and failure.
constexpr std::array<QRgb, 8> kOkabeIto{
    0x0072b2,  // blue
    0xe69f00,  // orange
    0xcc79a7,  // reddish purple
    0x56b4e9,  // sky blue
    0xf0e442,  // yellow
    0x000000,  // black
    0x009e73,  // bluish green
    0xd55e00,  // vermillion
};

constexpr QRgb kOutline = 0x1c1c1c;
constexpr QRgb kDroppedGrey = 0x9a9a9a;

// Below this many device pixels a die has no room for facet lines beside its number, and the
// number takes the middle of the die whatever its shape, so that it stays readable.
constexpr int kFacetsFrom = 24;
// Below this a d20's number is too small inside its face on top: it takes the whole hexagon and
// stands over the face's lines, which are faint.
constexpr int kFacetLabelFrom = 40;
constexpr int kShapedLabelFrom = 24;
// A number is at most half as tall as its die, as on the table's numbered faces.
constexpr double kTallestText = 0.5;
constexpr double kTallestSmallText = 0.62;
// From this pixel size the numbers are drawn heavier than the font's bold; from the next Qt keeps
// no picture of their glyphs.
constexpr int kOutlinedTextFrom = 20;
constexpr int kUncachedTextFrom = 64;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

// A point of box given in parts of its width and height.
QPointF At(const QRectF& box, double u, double v) {
    return {box.left() + u * box.width(), box.top() + v * box.height()};
}

QPainterPath Polygon(const QRectF& box, std::initializer_list<QPointF> points) {
    QPolygonF polygon;
    for (const QPointF& p : points) polygon << At(box, p.x(), p.y());
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A d10's kite is widest well below its middle, and its lower faces meet below that: nothing like
// the diamond of a d8, whose corners stand at its middle.
constexpr double kKiteShoulder = 0.7;
constexpr double kKiteFacets = 0.86;

// The regular hexagon and pentagon, a corner up.
constexpr double kHexR = 0.49;
QPointF HexCorner(int i) {
    const double a = (-90.0 + 60.0 * i) * M_PI / 180.0;
    return {0.5 + kHexR * std::cos(a), 0.5 + kHexR * std::sin(a)};
}
QPointF PentagonCorner(int i) {
    const double a = (-90.0 + 72.0 * i) * M_PI / 180.0;
    return {0.5 + 0.5 * std::cos(a), 0.55 + 0.5 * std::sin(a)};
}

// The outline's width in device pixels: a thirty-second of the die, one pixel at least.
qreal OutlineWidth(int pixels) {
    return std::max<qreal>(1.0, std::round(pixels / 32.0));
}

// The die's box for its outline: the stroke stays inside the body.
QRectF StrokeBox(const QRectF& body, qreal line) {
    return body.adjusted(line / 2, line / 2, -line / 2, -line / 2);
}

bool HasFacets(DieKind kind, const QRectF& box) {
    return (kind == DieKind::D10 || kind == DieKind::D20) && box.width() >= kFacetsFrom;
}

// The largest pixel size at which text fits inside area, no taller than tallest, and where its
// baseline starts: the text stands on the area's middle line, as high or low as lets it be
// largest. The font's own hinting keeps small digits sharp.
struct Fitted {
    QFont font;
    QPointF origin;
};
Fitted FitText(const QString& text, const QPainterPath& area, qreal tallest, const QFont& base) {
    QFont font = base;
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QRectF bounds = area.boundingRect();
    Fitted best{font, bounds.center()};
    int bestSize = 0;
    // From the middle outwards: of places that fit the same size the middlemost wins.
    constexpr double kPlaces[] = {0.5, 0.45, 0.55, 0.4, 0.6, 0.35, 0.65, 0.3, 0.7};
    for (const double place : kPlaces) {
        const QPointF centre(bounds.center().x(), bounds.top() + bounds.height() * place);
        // A larger size is taller and wider, so the sizes that fit are those up to one.
        int low = bestSize;
        int high = std::max(low, static_cast<int>(tallest * 2));
        const auto fits = [&](int size) {
            font.setPixelSize(size);
            const QRectF tight = QFontMetricsF(font).tightBoundingRect(text);
            const QRectF placed = tight.translated(centre - tight.center());
            return tight.height() <= tallest && area.contains(placed);
        };
        if (low > 0 && !fits(low + 1)) continue;
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (fits(mid)) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        if (low <= bestSize) continue;
        bestSize = low;
        font.setPixelSize(low);
        const QRectF tight = QFontMetricsF(font).tightBoundingRect(text);
        best = {font, QPointF(std::round(centre.x() - tight.center().x()),
                              std::round(centre.y() - tight.center().y()))};
    }
    if (bestSize == 0) {
        // Nothing fits: the smallest size, in the middle.
        font.setPixelSize(4);
        const QRectF tight = QFontMetricsF(font).tightBoundingRect(text);
        best = {font, QPointF(std::round(bounds.center().x() - tight.center().x()),
                              std::round(bounds.center().y() - tight.center().y()))};
    }
    return best;
}

// FitText for a die's number, found once for each kind, size and count of digits and kept: every
// number of as many digits stands as large as the widest would, at one place, and a board that
// shows many faces fits none twice. The fit is done for eights, the widest digit.
Fitted FitNumber(const QString& text, DieKind kind, const QRectF& shape, qreal tallest,
                 const QFont& base) {
    struct Fit {
        int pixelSize;
        QPointF centre;
    };
    static QMutex lock;
    static QHash<QString, Fit> fits;
    QString pattern = text;
    for (QChar& c : pattern) {
        if (c.isDigit()) c = u'8';
    }
    const QString key = QStringLiteral("%1|%2,%3,%4,%5|%6|%7|")
                            .arg(static_cast<int>(kind))
                            .arg(shape.x())
                            .arg(shape.y())
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(tallest)
                            .arg(pattern) +
                        base.key();
    Fit fit{};
    {
        const QMutexLocker locked(&lock);
        const auto it = fits.constFind(key);
        if (it != fits.cend()) {
            fit = *it;
        } else {
            const Fitted found = FitText(pattern, LabelArea(kind, shape), tallest, base);
            const QRectF tight = QFontMetricsF(found.font).tightBoundingRect(pattern);
            fit = {found.font.pixelSize(), found.origin + tight.center()};
            // A few kinds at four sizes and two ratios with up to eight characters: the table
            // stays small, but is let go should many fonts and sizes pass through it.
            if (fits.size() > 4096) fits.clear();
            fits.insert(key, fit);
        }
    }
    QFont font = base;
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(fit.pixelSize);
    const QRectF tight = QFontMetricsF(font).tightBoundingRect(text);
    return {font, QPointF(std::round(fit.centre.x() - tight.center().x()),
                          std::round(fit.centre.y() - tight.center().y()))};
}

// A fudge die's sign from bars on whole pixels: a minus below 0, a plus above, none for 0.
void DrawSign(QPainter& painter, std::int64_t face, const QRectF& box, const QColor& colour) {
    if (face == 0) return;
    const double arm = std::round(std::min(box.width(), box.height()) * 0.8);
    const double bar = std::max(1.0, std::round(arm * 0.2));
    const double left = std::round(box.center().x() - arm / 2);
    const double top = std::round(box.center().y() - arm / 2);
    const double middle = std::round(box.center().y() - bar / 2);
    painter.fillRect(QRectF(left, middle, arm, bar), colour);
    if (face > 0) {
        const double centre = std::round(box.center().x() - bar / 2);
        painter.fillRect(QRectF(centre, top, bar, arm), colour);
    }
}

// The separable grow (max) or shrink (min) of an 8-bit mask by r pixels each way; beyond the
// mask's edges lies nothing, so a shrink also takes r pixels off at the edges.
QImage Morph(const QImage& mask, int r, bool grow) {
    if (r <= 0) return mask;
    const int w = mask.width();
    const int h = mask.height();
    QImage across(mask.size(), QImage::Format_Alpha8);
    QImage out(mask.size(), QImage::Format_Alpha8);
    const auto pick = [grow](uchar a, uchar b) { return grow ? std::max(a, b) : std::min(a, b); };
    for (int y = 0; y < h; ++y) {
        const uchar* in = mask.constScanLine(y);
        uchar* line = across.scanLine(y);
        for (int x = 0; x < w; ++x) {
            uchar v = !grow && (x < r || x + r >= w) ? 0 : in[x];
            const int last = std::min(w - 1, x + r);
            for (int k = std::max(0, x - r); k <= last; ++k) v = pick(v, in[k]);
            line[x] = v;
        }
    }
    // Down the columns a row at a time, so that each row's pixels are read in order.
    const qsizetype stride = across.bytesPerLine();
    const uchar* first = across.constBits();
    for (int y = 0; y < h; ++y) {
        uchar* line = out.scanLine(y);
        const bool edge = !grow && (y < r || y + r >= h);
        std::copy(first + y * stride, first + y * stride + w, line);
        if (edge) std::fill(line, line + w, uchar{0});
        const int last = std::min(h - 1, y + r);
        for (int k = std::max(0, y - r); k <= last; ++k) {
            const uchar* other = first + k * stride;
            for (int x = 0; x < w; ++x) line[x] = pick(line[x], other[x]);
        }
    }
    return out;
}

// A settings' face picture: its dark pixels inside the rim are its pips and digits; the outline
// at its rim may take a mark.
void DrawPictureBody(DrawnDie& die, const QImage& face, bool dropped, qreal ratio) {
    const QRectF& body = die.body;
    const int side = static_cast<int>(std::lround(body.width()));
    // Scaled as the table's dice are: without smoothing by whole multiples.
    const QImage scaled = PrepareImage(face, side, 1.0);
    QImage laid = scaled.convertToFormat(QImage::Format_ARGB32);
    QImage inside(laid.size(), QImage::Format_Alpha8);
    QImage dark(laid.size(), QImage::Format_Alpha8);
    for (int y = 0; y < laid.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(laid.scanLine(y));
        uchar* in = inside.scanLine(y);
        uchar* d = dark.scanLine(y);
        for (int x = 0; x < laid.width(); ++x) {
            in[x] = qAlpha(line[x]) > 0 ? 255 : 0;
            d[x] = LockMarkKeeps(line[x]) ? 255 : 0;
            if (dropped && qAlpha(line[x]) == 255 && d[x] == 0) {
                // Greyed: the light face halfway to grey.
                const QRgb c = line[x];
                line[x] =
                    qRgb((qRed(c) + qRed(kDroppedGrey)) / 2, (qGreen(c) + qGreen(kDroppedGrey)) / 2,
                         (qBlue(c) + qBlue(kDroppedGrey)) / 2);
            }
        }
    }
    // The rim: the built-in faces' inset and outline, and their soft edge.
    const QImage core = Morph(inside, std::max(1, side * 3 / 32), false);
    for (int y = 0; y < dark.height(); ++y) {
        uchar* d = dark.scanLine(y);
        for (int x = 0; x < dark.width(); ++x) d[x] = std::min(d[x], core.constScanLine(y)[x]);
    }
    // With the soft edges of the pips beside them.
    const QImage pips = Morph(dark, std::max(1, static_cast<int>(std::lround(ratio))), true);
    QPainter painter(&die.picture);
    painter.drawImage(body.topLeft(), dropped ? laid : scaled);
    painter.end();
    const int left = static_cast<int>(std::lround(body.left()));
    const int top = static_cast<int>(std::lround(body.top()));
    for (int y = 0; y < dark.height() && top + y < die.kept.height(); ++y) {
        uchar* kept = die.kept.scanLine(top + y);
        uchar* shape = die.shape.scanLine(top + y);
        for (int x = 0; x < dark.width() && left + x < die.kept.width(); ++x) {
            kept[left + x] = pips.constScanLine(y)[x];
            shape[left + x] =
                static_cast<uchar>(qAlpha(reinterpret_cast<const QRgb*>(laid.constScanLine(y))[x]));
        }
    }
}

// A dropped die's colour: grey, halfway to the mid grey, so that a black or white die turns too.
QColor DroppedFill(const QColor& term) {
    const int grey = GreyOf(term).red();
    const int v = (grey + qRed(kDroppedGrey)) / 2;
    return {v, v, v};
}

QString FaceText(std::int64_t face) {
    return QString::number(face);
}

}  // namespace

std::span<const QRgb> TermPalette() {
    return kOkabeIto;
}

QColor TermColour(int colour) {
    const int n = static_cast<int>(kOkabeIto.size());
    return QColor::fromRgb(kOkabeIto[static_cast<std::size_t>(((colour % n) + n) % n)]);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LabelColour(const QColor& fill) {
    return ContrastRatio(fill, Qt::black) >= ContrastRatio(fill, Qt::white) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

QColor GreyOf(const QColor& colour) {
    const double l = Luminance(colour);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    const int v = std::clamp(static_cast<int>(std::lround(c * 255)), 0, 255);
    return {v, v, v};
}

int DieCanvas::Pixels() const {
    return std::max(1, static_cast<int>(std::lround(side * ratio)));
}

QPainterPath DieOutline(DieKind kind, const QRectF& box) {
    switch (kind) {
        case DieKind::D4:
            return Polygon(box, {{0.5, 0.06}, {1.0, 0.92}, {0.0, 0.92}});
        case DieKind::D8:
            return Polygon(box, {{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}});
        case DieKind::D10:
            return Polygon(box,
                           {{0.5, 0.0}, {1.0, kKiteShoulder}, {0.5, 1.0}, {0.0, kKiteShoulder}});
        case DieKind::D12:
            return Polygon(box, {PentagonCorner(0), PentagonCorner(1), PentagonCorner(2),
                                 PentagonCorner(3), PentagonCorner(4)});
        case DieKind::D20:
            return Polygon(box, {HexCorner(0), HexCorner(1), HexCorner(2), HexCorner(3),
                                 HexCorner(4), HexCorner(5)});
        case DieKind::Percentile: {
            QPainterPath path;
            path.addEllipse(box);
            return path;
        }
        case DieKind::Picture:
        case DieKind::Plain:
        case DieKind::Fudge:
            break;
    }
    QPainterPath path;
    const double radius = box.width() * 5.0 / 32.0;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath DieFacets(DieKind kind, const QRectF& box, qreal clear) {
    QPainterPath path;
    if (!HasFacets(kind, box)) return path;
    // A line from a point of the outline, stopping clear of it there (and at its other end where
    // that lies on the outline too), so that its stroke stays inside the die.
    const auto line = [&path, clear](QPointF from, QPointF to, bool toOutline) {
        const QPointF along = to - from;
        const qreal length = std::hypot(along.x(), along.y());
        if (length <= 2 * clear) return;
        const QPointF step = along * (clear / length);
        path.moveTo(from + step);
        path.lineTo(toOutline ? to - step : to);
    };
    switch (kind) {
        case DieKind::D10:
            // The two lower faces, below the number.
            line(At(box, 0.0, kKiteShoulder), At(box, 0.5, kKiteFacets), false);
            line(At(box, 1.0, kKiteShoulder), At(box, 0.5, kKiteFacets), false);
            line(At(box, 0.5, 1.0), At(box, 0.5, kKiteFacets), false);
            break;
        case DieKind::D20: {
            // The face on top: the triangle of every other corner.
            const auto corner = [&box](int i) {
                return At(box, HexCorner(i).x(), HexCorner(i).y());
            };
            line(corner(0), corner(2), true);
            line(corner(2), corner(4), true);
            line(corner(4), corner(0), true);
            break;
        }
        default:
            break;
    }
    return path;
}

QPainterPath LabelArea(DieKind kind, const QRectF& box) {
    QPainterPath room;
    if (kind == DieKind::D10 && HasFacets(kind, box)) {
        room = Polygon(
            box, {{0.5, 0.0}, {1.0, kKiteShoulder}, {0.5, kKiteFacets}, {0.0, kKiteShoulder}});
    } else if (kind == DieKind::D20 && box.width() >= kFacetLabelFrom) {
        room = Polygon(box, {HexCorner(0), HexCorner(2), HexCorner(4)});
    } else if (box.width() < kShapedLabelFrom) {
        // A small die's number takes all of it, over its outline where it must, to stay
        // readable.
        room.addRect(box);
    } else {
        room = DieOutline(kind, box);
    }
    // Clear of the outline and the facet lines.
    const qreal margin = box.width() < kShapedLabelFrom ? 0.5 : 1.0 + box.width() * 0.05;
    QPainterPathStroker edge;
    edge.setWidth(2 * margin);
    edge.setJoinStyle(Qt::MiterJoin);
    return room.subtracted(edge.createStroke(room)).simplified();
}

// The die's shape in its colour, its facet lines and its outline; and how much of each pixel
// it covers.
void DrawShape(DrawnDie& die, DieKind kind, const QRectF& shape, qreal line, const QColor& ink) {
    QPainter painter(&die.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor::fromRgb(kOutline), line, Qt::SolidLine, Qt::SquareCap,
                       Qt::MiterJoin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(die.fill);
    painter.drawPath(die.outline);
    const QPainterPath facets = DieFacets(kind, shape, line);
    if (!facets.isEmpty()) {
        // The outline drawn next covers their ends.
        QColor faint = ink;
        faint.setAlphaF(0.45);
        painter.setPen(QPen(faint, std::max<qreal>(1.0, line * 0.75), Qt::SolidLine, Qt::FlatCap,
                            Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(facets);
    }
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(die.outline);
    painter.end();
    // Painted in colour, where Qt's painter is quick, then its alpha taken.
    QImage cover(die.shape.size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter coverage(&cover);
        coverage.setRenderHint(QPainter::Antialiasing);
        coverage.setPen(outline);
        coverage.setBrush(Qt::black);
        coverage.drawPath(die.outline);
    }
    for (int y = 0; y < cover.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        uchar* out = die.shape.scanLine(y);
        for (int x = 0; x < cover.width(); ++x) out[x] = static_cast<uchar>(qAlpha(in[x]));
    }
}

// The number fitted into the die, in the board's font: in ink, a small light number with an edge
// of the edge's colour where one is given.
void DrawNumber(QPainter& painter, const DieLook& look, const QRectF& shape, const QFont& base,
                const QColor& ink, const QColor& edge) {
    const QString text = FaceText(look.face);
    const bool small = shape.width() < kShapedLabelFrom;
    const qreal tallest = shape.height() * (small ? kTallestSmallText : kTallestText);
    const Fitted fitted = FitNumber(text, look.kind, shape, tallest, base);
    painter.setFont(fitted.font);
    if (fitted.font.pixelSize() >= kUncachedTextFrom) {
        // Qt draws glyphs this large from their outlines every time: stroked, they take the
        // weight of the small ones.
        QPainterPath glyphs;
        glyphs.addText(fitted.origin, fitted.font, text);
        painter.setPen(
            QPen(ink, fitted.font.pixelSize() / 18.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(ink);
        painter.drawPath(glyphs);
        return;
    }
    if (fitted.font.pixelSize() >= kOutlinedTextFrom) {
        // Large digits of a synthetic bold come out thin: drawn again round their place, as far
        // as a thirty-sixth of their size, they take the weight of the small ones. The glyphs
        // are drawn once and then copied, which stroking their outlines is not.
        painter.setPen(ink);
        const qreal reach = fitted.font.pixelSize() / 36.0;
        const int steps = static_cast<int>(std::ceil(reach * 2));
        for (int i = -steps; i <= steps; ++i) {
            for (int j = -steps; j <= steps; ++j) {
                const QPointF at(reach * i / steps, reach * j / steps);
                if (at.x() * at.x() + at.y() * at.y() > reach * reach) continue;
                painter.drawText(fitted.origin + at, text);
            }
        }
        return;
    }
    if (small && edge.isValid() && look.kind != DieKind::Plain) {
        // A small die's light number may reach past its shape onto the light board: a dark edge
        // keeps it readable there.
        painter.setPen(edge);
        for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
            painter.drawText(fitted.origin + step, text);
        }
    }
    painter.setPen(ink);
    painter.drawText(fitted.origin, text);
}

// The number or sign, drawn apart first so that the marks know its pixels, then laid on the die.
void DrawLabel(DrawnDie& die, const DieLook& look, const QRectF& shape, const DieCanvas& canvas,
               const QColor& ink) {
    const int pixels = die.picture.width();
    QImage label(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::transparent);
    {
        QPainter painter(&label);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (look.kind == DieKind::Fudge) {
            const qreal half = shape.width() / 4;
            DrawSign(painter, look.face,
                     QRectF(shape.center(), shape.center()).adjusted(-half, -half, half, half),
                     ink);
        } else {
            DrawNumber(painter, look, shape, canvas.font, ink,
                       ink == QColor(Qt::white) ? QColor::fromRgb(kOutline) : QColor());
        }
    }
    QPainter painter(&die.picture);
    painter.drawImage(0, 0, label);
    painter.end();
    // Kept: the number's pixels and those beside them, worked out over the number's box alone.
    int left = pixels;
    int right = -1;
    int top = pixels;
    int bottom = -1;
    for (int y = 0; y < pixels; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(label.constScanLine(y));
        for (int x = 0; x < pixels; ++x) {
            if (qAlpha(in[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return;
    const int gap = std::max(1, static_cast<int>(std::lround(canvas.ratio)));
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom))
                          .adjusted(-gap, -gap, gap, gap)
                          .intersected(label.rect());
    QImage alpha(box.size(), QImage::Format_Alpha8);
    for (int y = 0; y < box.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(label.constScanLine(box.top() + y));
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < box.width(); ++x) {
            out[x] = static_cast<uchar>(qAlpha(in[box.left() + x]));
        }
    }
    const QImage grown = Morph(alpha, gap, true);
    for (int y = 0; y < box.height(); ++y) {
        uchar* kept = die.kept.scanLine(box.top() + y) + box.left();
        // A small die's number may reach past its outline; it is part of the die there too.
        uchar* cover = die.shape.scanLine(box.top() + y) + box.left();
        const uchar* in = alpha.constScanLine(y);
        const uchar* around = grown.constScanLine(y);
        for (int x = 0; x < box.width(); ++x) {
            kept[x] = around[x];
            cover[x] = std::max(cover[x], in[x]);
        }
    }
}

DrawnDie DrawDieBody(const DieLook& look, const DieCanvas& canvas, const QImage& face) {
    DrawnDie die;
    const int pixels = canvas.Pixels();
    die.picture = QImage(pixels, pixels, QImage::Format_RGB32);
    die.picture.fill(canvas.background.isValid() ? canvas.background : QColor(Qt::white));
    die.kept = QImage(pixels, pixels, QImage::Format_Alpha8);
    die.kept.fill(0);
    die.shape = die.kept.copy();
    die.body = MarkedBody(look, canvas);
    if (look.kind == DieKind::Picture) {
        DrawPictureBody(die,
                        face.isNull() ? assets::BuiltInFace(static_cast<int>(look.face)) : face,
                        look.dropped || look.greyed, canvas.ratio);
        die.picture.setDevicePixelRatio(canvas.ratio);
        return die;
    }
    const qreal line = OutlineWidth(pixels);
    const QRectF shape = StrokeBox(die.body, line);
    die.outline = DieOutline(look.kind, shape);
    const QColor term = TermColour(look.colour);
    die.fill = look.dropped || look.greyed ? DroppedFill(term) : term;
    const QColor ink = LabelColour(die.fill);
    DrawShape(die, look.kind, shape, line, ink);
    DrawLabel(die, look, shape, canvas, ink);
    die.picture.setDevicePixelRatio(canvas.ratio);
    return die;
}

}  // namespace velmora::ui
