#include "qt/paint/Painter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "host/Paint.h"
#include "host/PictureCache.h"
#include "host/ShapeGeometry.h"
#include "qt/paint/Colours.h"
#include "qt/paint/Fonts.h"
#include "qt/paint/Outline.h"
#include "qt/paint/Twips.h"
#include "toolkit/Form.h"

namespace qt {

namespace {

// Past this size (logical pixels) a shape is drawn only where it meets the area being painted.
constexpr double hugeShape = 2048;

// Up to these sizes (logical pixels) a shape on the bare background, and a label, are copied from
// pictures of them.
constexpr double largestPicture = 128;
constexpr double largestLabelPicture = 512;

QString qText(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The form's controls on a QPainter (host::paintControls walks them).
class FormPainter final : public host::Canvas {
public:
    FormPainter(QPainter& p, const QRect& dirty, const QWidget& widget, bool pictures)
        : p_(p),
          clip_(QRectF(dirty).adjusted(-2, -2, 2, 2)),  // any outline along it stays unseen
          widget_(widget),
          palette_(widget.palette()),
          pictures_(pictures) {}

    void fill(const host::PixelBox& box, tk::Colour c) override {
        p_.fillRect(toQRect(box), colour(c));
    }

    void shape(const tk::Shape& s, bool bare) override {
        if (bare && pictures_)
            shapeOnBackground(s);
        else
            drawShape(s);
    }

    // A label covers its box with its own colour: a picture of it, drawn once for each caption
    // over nothing (transparent), lands on the same pixels, and laying out and shaping a caption
    // costs far more than copying it. Pixels the label does not cover stay transparent.
    void text(const tk::Label& l) override {
        const QRectF box = toPixels(l.bounds());
        const std::optional<Placement> at = pictures_ ? placement(box) : std::nullopt;
        if (!at || box.width() <= 0 || box.height() <= 0 ||
            std::max(box.width(), box.height()) > largestLabelPicture)
            return labelDrawn(l);
        const LabelKey key{l.caption(),
                           l.font(),
                           colour(l.foreColor()).rgba(),
                           colour(l.backColor()).rgba(),
                           box.size(),
                           at->offset,
                           at->ratio};
        const QImage& picture = labelPictures().find(key, [&] {
            return drawPicture(
                box.size(), *at, QImage::Format_ARGB32_Premultiplied, 0,
                [&](QPainter& pp) { FormPainter(pp, QRect(), widget_, false).labelDrawn(l); });
        });
        p_.drawImage(QPointF(at->origin) / at->ratio, picture);
    }

    void button(const tk::CommandButton& b, const host::PixelBox& box, bool pressed,
                bool focused) override {
        QStyleOptionButton option;
        option.initFrom(&widget_);
        option.rect = toQRect(box);
        option.text = qText(b.caption());
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        // The focus is always shown, not only once the keyboard has moved it.
        if (focused) option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        const QFont font = toQFont(b.font(), widget_.logicalDpiY());
        option.fontMetrics = QFontMetrics(font, &widget_);
        p_.save();
        p_.setClipRect(option.rect, Qt::IntersectClip);
        p_.setFont(font);
        widget_.style()->drawControl(QStyle::CE_PushButton, &option, &p_, &widget_);
        p_.restore();
    }

    // What shapeOnBackground() copies for `s`: its picture and where its top left lands (device
    // pixels); `nothing` when it draws no pixel, `none` when it is drawn some other way.
    struct BarePicture {
        enum { picture, nothing, none } what = none;
        const QImage* image = nullptr;
        QPoint origin;
    };
    BarePicture barePicture(const tk::Shape& s) {
        const QRectF box = toPixels(s.bounds());
        if (box.width() <= 0 || box.height() <= 0) return {BarePicture::nothing, nullptr, QPoint()};
        const std::optional<Placement> at = placement(box);
        if (!pictures_ || !at || std::max(box.width(), box.height()) > largestPicture) return {};
        return {BarePicture::picture, &shapePicture(s, box, *at), at->origin};
    }

private:
    QColor colour(tk::Colour c) const { return toQColor(c, palette_); }

    // A small shape over the bare background, copied from a picture of it drawn once over that
    // background: the antialiased outline is dear, and the ball is drawn twice a tick. The
    // picture keeps the shape's place within a device pixel, and is drawn by drawShape() itself
    // shifted by whole device pixels, so every pixel is the same.
    void shapeOnBackground(const tk::Shape& s) {
        const BarePicture picture = barePicture(s);
        if (picture.what == BarePicture::nothing) return;
        if (picture.what == BarePicture::none) return drawShape(s);
        p_.save();
        p_.setCompositionMode(QPainter::CompositionMode_Source);
        p_.drawImage(QPointF(picture.origin) / picture.image->devicePixelRatio(), *picture.image);
        p_.restore();
    }

    void drawShape(const tk::Shape& s) {
        if (s.width() <= 0 || s.height() <= 0) return;
        // Where the figure lies, as every host draws it.
        const host::ShapeGeometry g = host::shapeGeometry(s);
        const QRectF box(g.left, g.top, g.width, g.height);
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setBrush(colour(s.fillColor()));
        if (g.border) {
            // A one-pixel outline, inside the box as the toolkit draws it.
            QPen pen(colour(s.borderColor()), 1.0);
            pen.setJoinStyle(Qt::MiterJoin);
            p_.setPen(pen);
        } else {
            p_.setPen(Qt::NoPen);
        }
        const bool round = g.round;
        const double radius = g.radius;
        if (std::max(box.width(), box.height()) > hugeShape) {
            p_.drawPolygon(outlineWithin(box, round ? box.width() / 2 : radius,
                                         round ? box.height() / 2 : radius, clip_));
        } else if (round) {
            p_.drawEllipse(box);
        } else if (radius > 0) {
            p_.drawRoundedRect(box, radius, radius);
        } else {
            p_.drawRect(box);
        }
        p_.restore();
    }

    void labelDrawn(const tk::Label& l) {
        const QRectF box = toPixels(l.bounds());
        p_.save();
        p_.setClipRect(box, Qt::IntersectClip);
        p_.fillRect(box, colour(l.backColor()));
        p_.setPen(colour(l.foreColor()));
        p_.setFont(toQFont(l.font(), widget_.logicalDpiY()));
        p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qText(l.caption()));
        p_.restore();
    }

    // Where a picture of `box` lands: on whole device pixels from `origin`, one pixel above and
    // left of the box, which lies `offset` device pixels into it. None on a painter that does more
    // than scale by the device's ratio.
    struct Placement {
        QPoint origin;
        QPointF offset;
        qreal ratio;
        QTransform toPicture;  // what the painter of the picture draws through
    };

    std::optional<Placement> placement(const QRectF& box) const {
        const QTransform toDevice = p_.deviceTransform();
        if (!p_.transform().isIdentity() || toDevice.type() > QTransform::TxScale) return {};
        const qreal ratio = toDevice.m11();
        if (toDevice.m22() != ratio || ratio <= 0) return {};
        const QPointF device = toDevice.map(box.topLeft());
        const QPoint origin(int(std::floor(device.x())) - 1, int(std::floor(device.y())) - 1);
        return Placement{origin, device - QPointF(origin), ratio,
                         toDevice * QTransform::fromTranslate(-origin.x(), -origin.y())};
    }

    template <class Draw>
    static QImage drawPicture(QSizeF size, const Placement& at, QImage::Format format, QRgb fill,
                              Draw draw) {
        const QSize pixels(int(std::ceil(at.offset.x() + size.width() * at.ratio)) + 2,
                           int(std::ceil(at.offset.y() + size.height() * at.ratio)) + 2);
        QImage image(pixels, format);
        image.fill(fill);
        {
            QPainter pp(&image);
            pp.setTransform(at.toPicture);
            draw(pp);
        }
        image.setDevicePixelRatio(at.ratio);  // copied one to one onto the window's pixels
        return image;
    }

    const QImage& shapePicture(const tk::Shape& s, const QRectF& box, const Placement& at) {
        const ShapeKey key{at.offset,     box.size(),
                           at.ratio,      int(s.shapeKind()),
                           s.fillColor(), s.hasBorder() ? s.borderColor() : 0,
                           s.hasBorder(), palette_.color(QPalette::Window).rgba()};
        return shapePictures().find(key, [&] {
            return drawPicture(
                box.size(), at, QImage::Format_RGB32, key.background,
                [&](QPainter& pp) { FormPainter(pp, QRect(), widget_, false).drawShape(s); });
        });
    }

    struct ShapeKey {
        QPointF offset;
        QSizeF size;
        qreal ratio;
        int kind;
        tk::Colour fill, border;
        bool hasBorder;
        QRgb background;
        bool operator==(const ShapeKey&) const = default;
    };

    struct LabelKey {
        std::string caption;
        tk::Font font;
        QRgb fore, back;
        QSizeF size;
        QPointF offset;
        qreal ratio;
        bool operator==(const LabelKey&) const = default;
    };

    // Pictures made so far, up to a budget of memory (host::PictureCache).
    template <class Key>
    struct Pictures : host::PictureCache<Key, QImage> {
        using host::PictureCache<Key, QImage>::PictureCache;
        template <class Make>
        const QImage& find(const Key& key, Make make) {
            return host::PictureCache<Key, QImage>::find(
                key, make, [](const QImage& image) { return image.sizeInBytes(); });
        }
    };

    // The ball's places within a pixel and the paddle's fit; a score's captions seldom come back.
    static Pictures<ShapeKey>& shapePictures() {
        static Pictures<ShapeKey> pictures(512 * 1024);
        return pictures;
    }
    static Pictures<LabelKey>& labelPictures() {
        static Pictures<LabelKey> pictures(192 * 1024);
        return pictures;
    }

    QPainter& p_;
    const QRectF clip_;
    const QWidget& widget_;
    const QPalette palette_;
    const bool pictures_;
};

// The image `p` paints on where it draws one to one into its memory, else none.
QImage* directImage(QPainter& p, const QWidget& widget) {
    QImage* image = rgb32Image(p.device());
    if (!image) return nullptr;
    // A shared image would be copied by the first write, away from the painter's own memory.
    if (!image->isDetached() || image->devicePixelRatio() != 1) return nullptr;
    if (p.deviceTransform().type() != QTransform::TxNone ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 ||
        !p.paintEngine() || !p.paintEngine()->systemClip().isEmpty())
        return nullptr;
    if (widget.palette().color(QPalette::Window).alpha() != 255) return nullptr;
    return image;
}

// Paints `box` with plain writes into `image` when nothing but the form's background and at most
// one small shape copied from its picture lie in it: the ball's boxes on the open field, twice a
// tick, where the painter's clipping, state and blending cost far more than the pixels. Writes
// the pixels the painter would, or nothing and returns false.
bool paintBare(QImage& image, FormPainter& painter, const tk::Form& form, const QRect& box,
               const QWidget& widget, quint32 background) {
    const QRect target = box & image.rect();
    const tk::Shape* shape = nullptr;
    if (!host::forEachControlIn(form, toPixelBox(box), pixelSize(widget),
                                [&](const tk::Control& c) {
                                    if (shape || c.kind() != tk::ControlKind::Shape) return false;
                                    shape = static_cast<const tk::Shape*>(&c);
                                    return true;
                                }))
        return false;
    FormPainter::BarePicture picture;
    if (shape) {
        picture = painter.barePicture(*shape);
        if (picture.what == FormPainter::BarePicture::none) return false;
    }
    if (target.isEmpty()) return true;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) { return reinterpret_cast<quint32*>(bits + y * stride); };
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::fill_n(row(y) + target.left(), target.width(), background);
    if (picture.what != FormPainter::BarePicture::picture) return true;
    const QImage& from = *picture.image;
    const QRect copied = target & QRect(picture.origin, from.size());
    for (int y = copied.top(); y <= copied.bottom(); ++y) {
        const auto* source =
            reinterpret_cast<const quint32*>(from.constScanLine(y - picture.origin.y()));
        std::copy_n(source + (copied.left() - picture.origin.x()), copied.width(),
                    row(y) + copied.left());
    }
    return true;
}

}  // namespace

QImage* rgb32Image(QPaintDevice* device) {
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
               ? image
               : nullptr;
}

void paintForm(QPainter& p, const tk::Form& form, const QRect& dirty, const QWidget& widget,
               const tk::CommandButton* pressed, PaintOptions options) {
    p.fillRect(dirty, widget.palette().color(QPalette::Window));
    FormPainter painter(p, dirty, widget, options.pictures);
    host::paintControls(painter, form, toPixelBox(dirty), pixelSize(widget), pressed);
}

void paintBoxes(QPainter& p, const tk::Form& form, const QRegion& boxes, const QWidget& widget,
                const tk::CommandButton* pressed, PaintOptions options) {
    QImage* image = options.direct && options.pictures ? directImage(p, widget) : nullptr;
    std::optional<FormPainter> bare;
    if (image) bare.emplace(p, QRect(), widget, true);
    const quint32 background = widget.palette().color(QPalette::Window).rgba();
    bool saved = false;  // the painter's state, kept only once a box needs the painter
    for (const QRect& box : boxes) {
        if (image && paintBare(*image, *bare, form, box, widget, background)) continue;
        if (!saved) p.save();
        saved = true;
        p.setClipRect(box);
        paintForm(p, form, box, widget, pressed, options);
    }
    if (saved) p.restore();
}

}  // namespace qt
