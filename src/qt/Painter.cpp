#include "Painter.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Colours.h"
#include "Fonts.h"
#include "Outline.h"
#include "Twips.h"
#include "toolkit/Form.h"

namespace qt {

namespace {

// Box edges on whole pixels, for what must be crisp at any scale.
QRect snapped(const QRectF& r) {
    const QPoint topLeft(qRound(r.left()), qRound(r.top()));
    const QPoint bottomRight(qRound(r.right()), qRound(r.bottom()));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

// Past this size (logical pixels) a shape is drawn only where it meets the area being painted.
constexpr double hugeShape = 2048;

// Up to this size (logical pixels) a shape on the bare background is copied from a picture.
constexpr double largestSprite = 64;

QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class FormPainter {
public:
    FormPainter(QPainter& p, const QRect& dirty, const QWidget& widget,
                const tk::CommandButton* pressed, bool sprites)
        : p_(p),
          clip_(QRectF(dirty).adjusted(-2, -2, 2, 2)),  // any outline along it stays unseen
          widget_(widget),
          palette_(widget.palette()),
          pressed_(pressed),
          sprites_(sprites) {}

    // `bare`: nothing but the form's background lies under `c` here.
    void paint(const tk::Control& c, bool bare) {
        switch (c.kind()) {
            case tk::ControlKind::Shape:
                return bare && sprites_ ? shapeOnBackground(static_cast<const tk::Shape&>(c))
                                        : shape(static_cast<const tk::Shape&>(c));
            case tk::ControlKind::Label:
                return label(static_cast<const tk::Label&>(c));
            case tk::ControlKind::PictureBox:
                return pictureBox(static_cast<const tk::PictureBox&>(c));
            case tk::ControlKind::CommandButton:
                return button(static_cast<const tk::CommandButton&>(c));
        }
    }

private:
    QColor colour(tk::Colour c) const { return toQColor(c, palette_); }

    // A small shape over the bare background, copied from a picture of it drawn once over that
    // background: the antialiased outline costs tens of thousands of instructions a call, and the
    // ball is drawn twice a tick. The picture keeps the shape's place within a device pixel, and
    // is drawn by shape() itself shifted by whole device pixels, so every pixel is the same.
    void shapeOnBackground(const tk::Shape& s) {
        const QRectF box = toPixels(s.bounds());
        if (box.width() <= 0 || box.height() <= 0) return;
        if (std::max(box.width(), box.height()) > largestSprite) return shape(s);
        // Only on a painter that scales by the device's ratio alone, whose device pixels are
        // whole pixels of the window.
        const QTransform toDevice = p_.deviceTransform();
        if (!p_.transform().isIdentity() || toDevice.type() > QTransform::TxScale) return shape(s);
        const qreal ratio = toDevice.m11();
        if (toDevice.m22() != ratio || ratio <= 0) return shape(s);
        const QPointF device = toDevice.map(box.topLeft());
        const QPoint origin(int(std::floor(device.x())) - 1, int(std::floor(device.y())) - 1);
        const SpriteKey key{device - QPointF(origin),
                            box.size(),
                            ratio,
                            int(s.shapeKind()),
                            s.fillColor(),
                            s.hasBorder() ? s.borderColor() : 0,
                            s.hasBorder(),
                            palette_.color(QPalette::Window).rgba()};
        const QImage& sprite = spriteFor(key, [&](QPainter& sp) {
            sp.setTransform(toDevice * QTransform::fromTranslate(-origin.x(), -origin.y()));
            FormPainter(sp, QRect(), widget_, nullptr, false).shape(s);
        });
        p_.save();
        p_.setCompositionMode(QPainter::CompositionMode_Source);
        p_.drawImage(QPointF(origin) / ratio, sprite);
        p_.restore();
    }

    void shape(const tk::Shape& s) {
        QRectF box = toPixels(s.bounds());
        if (box.width() <= 0 || box.height() <= 0) return;
        const tk::ShapeKind kind = s.shapeKind();
        if (kind == tk::ShapeKind::Square || kind == tk::ShapeKind::Circle) {
            const double side = std::min(box.width(), box.height());
            box = QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side));
        }
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setBrush(colour(s.fillColor()));
        if (s.hasBorder()) {
            // A one-pixel outline, inside the box as the toolkit draws it.
            QPen pen(colour(s.borderColor()), 1.0);
            pen.setJoinStyle(Qt::MiterJoin);
            p_.setPen(pen);
            box.adjust(0.5, 0.5, -0.5, -0.5);
        } else {
            p_.setPen(Qt::NoPen);
        }
        const bool round = kind == tk::ShapeKind::Oval || kind == tk::ShapeKind::Circle;
        const double radius =
            kind == tk::ShapeKind::RoundedRectangle ? std::min(box.width(), box.height()) / 4 : 0;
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

    void label(const tk::Label& l) {
        const QRectF box = toPixels(l.bounds());
        p_.save();
        p_.setClipRect(box, Qt::IntersectClip);
        p_.fillRect(box, colour(l.backColor()));
        p_.setPen(colour(l.foreColor()));
        p_.setFont(toQFont(l.font(), widget_.logicalDpiY()));
        p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text(l.caption()));
        p_.restore();
    }

    void pictureBox(const tk::PictureBox& b) {
        const QRect box = snapped(toPixels(b.bounds()));
        if (box.isEmpty()) return;
        p_.fillRect(box, colour(windowFrame));
        p_.fillRect(box.adjusted(1, 1, -1, -1), colour(b.backColor()));
    }

    void button(const tk::CommandButton& b) {
        QStyleOptionButton option;
        option.initFrom(&widget_);
        option.rect = snapped(toPixels(b.bounds()));
        option.text = text(b.caption());
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        option.state |= &b == pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
        // The focus is always shown, not only once the keyboard has moved it.
        if (b.form().focusedButton() == &b)
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        const QFont font = toQFont(b.font(), widget_.logicalDpiY());
        option.fontMetrics = QFontMetrics(font, &widget_);
        p_.save();
        p_.setClipRect(option.rect, Qt::IntersectClip);
        p_.setFont(font);
        widget_.style()->drawControl(QStyle::CE_PushButton, &option, &p_, &widget_);
        p_.restore();
    }

    struct SpriteKey {
        QPointF offset;  // of the shape's box within the picture, in device pixels
        QSizeF size;
        qreal ratio;
        int kind;
        tk::Colour fill, border;
        bool hasBorder;
        QRgb background;
        bool operator==(const SpriteKey&) const = default;
    };

    template <class Draw>
    QImage& spriteFor(const SpriteKey& key, Draw draw) {
        static std::vector<std::pair<SpriteKey, QImage>> cache;
        for (auto& [k, image] : cache)
            if (k == key) return image;
        // Enough for a ball's places within a pixel at a few sizes; a new game of sizes starts
        // over.
        if (cache.size() >= 64) cache.clear();
        const QSize pixels(int(std::ceil(key.offset.x() + key.size.width() * key.ratio)) + 2,
                           int(std::ceil(key.offset.y() + key.size.height() * key.ratio)) + 2);
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(key.background);
        {
            QPainter sp(&image);
            draw(sp);
        }
        image.setDevicePixelRatio(key.ratio);  // copied one to one onto the window's pixels
        cache.emplace_back(key, std::move(image));
        return cache.back().second;
    }

    QPainter& p_;
    const QRectF clip_;
    const QWidget& widget_;
    const QPalette palette_;
    const tk::CommandButton* pressed_;
    const bool sprites_;
};

}  // namespace

void paintForm(QPainter& p, const tk::Form& form, const QRect& dirty, const QWidget& widget,
               const tk::CommandButton* pressed, PaintOptions options) {
    p.fillRect(dirty, widget.palette().color(QPalette::Window));
    FormPainter painter(p, dirty, widget, pressed, options.sprites);
    bool bare = true;  // nothing painted yet over the background
    const auto paintAll = [&](const std::vector<tk::Control*>& controls) {
        for (const tk::Control* c : controls)
            if (c->isVisible() && dirtyPixels(c->bounds(), widget.size()).intersects(dirty)) {
                painter.paint(*c, bare);
                bare = false;
            }
    };
    paintAll(form.drawnBackToFront());
    paintAll(form.childWindowsBackToFront());
}

}  // namespace qt
