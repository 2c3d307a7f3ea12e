#include "Painter.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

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

QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class FormPainter {
public:
    FormPainter(QPainter& p, const QRect& dirty, const QWidget& widget,
                const tk::CommandButton* pressed)
        : p_(p),
          clip_(QRectF(dirty).adjusted(-2, -2, 2, 2)),  // any outline along it stays unseen
          widget_(widget),
          palette_(widget.palette()),
          pressed_(pressed) {}

    void paint(const tk::Control& c) {
        switch (c.kind()) {
            case tk::ControlKind::Shape:
                return shape(static_cast<const tk::Shape&>(c));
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

    QPainter& p_;
    const QRectF clip_;
    const QWidget& widget_;
    const QPalette palette_;
    const tk::CommandButton* pressed_;
};

}  // namespace

void paintForm(QPainter& p, const tk::Form& form, const QRect& dirty, const QWidget& widget,
               const tk::CommandButton* pressed) {
    p.fillRect(dirty, widget.palette().color(QPalette::Window));
    FormPainter painter(p, dirty, widget, pressed);
    const auto paintAll = [&](const std::vector<tk::Control*>& controls) {
        for (const tk::Control* c : controls)
            if (c->isVisible() && dirtyPixels(c->bounds(), widget.size()).intersects(dirty))
                painter.paint(*c);
    };
    paintAll(form.drawnBackToFront());
    paintAll(form.childWindowsBackToFront());
}

}  // namespace qt
