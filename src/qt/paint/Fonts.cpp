#include "qt/paint/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <cmath>

namespace qt {

namespace {

// Where the named font is missing, the families a caption is drawn in, best first. DejaVu Sans,
// condensed, is what the labels' places were tuned with; the others are upright sans faces that
// a Debian machine without it may have. Asked for by name, so that Qt's own fallback, which on a
// machine with few fonts has picked an italic or a symbol font, never decides.
const QStringList& fallbackFamilies() {
    static const QStringList families{
        QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Nimbus Sans"), QStringLiteral("FreeSans"),
        QStringLiteral("Noto Sans"),   QStringLiteral("Arial"),
        QStringLiteral("Helvetica"),   QStringLiteral("Sans Serif")};
    return families;
}

// Asked of the database for the face Qt matched: QFontInfo gives back the style asked for, not
// the face's own.
bool isUpright(const QString& family, const QString& style) {
    return QFontDatabase::font(family, style, 12).style() == QFont::StyleNormal &&
           !QFontDatabase::italic(family, style);
}

bool isUpright(const QFont& font) {
    const QFontInfo info(font);
    return isUpright(info.family(), info.styleName());
}

// The font as asked for: regular, upright, and sans if the family is unknown after all.
QFont request(const Face& face) {
    QFont f(face.family);
    f.setStyleHint(QFont::SansSerif);
    if (!face.style.isEmpty()) f.setStyleName(face.style);
    if (face.condensed) f.setStretch(QFont::SemiCondensed);
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    return f;
}

// Of `family`'s own styles, the upright one nearest to regular weight; empty if it has none.
QString uprightStyle(const QString& family) {
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        if (!isUpright(family, style)) continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - int(QFont::Normal));
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// Every letter and figure the captions use has a glyph: a symbol font (Dingbats) claims to write
// Latin too.
bool drawsCaptions(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : QStringLiteral("SLMacdeilmorstv0123456789:-."))
        if (!raw.supportsCharacter(c)) return false;
    return true;
}

// The system's families of that name: one for each foundry its files give ("Nimbus Sans [UKWN]"
// with the upright faces, "Nimbus Sans [URW ]" with the italics, from Debian's URW fonts).
QStringList familiesNamed(const QString& name) {
    QStringList out;
    for (const QString& f : QFontDatabase::families())
        if (f.compare(name, Qt::CaseInsensitive) == 0 ||
            f.startsWith(name + QStringLiteral(" ["), Qt::CaseInsensitive))
            out << f;
    return out;
}

// `name` drawn upright, if the system has it and one of its faces is upright.
std::optional<Face> uprightFace(const QString& name, bool condensed) {
    for (const QString& family : familiesNamed(name)) {
        Face face{family, {}, condensed};
        if (isUpright(request(face)) && drawsCaptions(request(face))) return face;
        // Qt's match for regular weight fell on a slanted face: name an upright one.
        face.style = uprightStyle(family);
        if (!face.style.isEmpty() && isUpright(request(face)) && drawsCaptions(request(face)))
            return face;
    }
    return std::nullopt;
}

Face chooseFace(const QString& wanted) {
    if (const auto face = uprightFace(wanted, false)) return *face;
    for (const QString& family : fallbackFamilies())
        if (const auto face = uprightFace(family, true)) return *face;
    // None of those: any proportional family the system has that can be drawn upright.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            if (const auto face = uprightFace(family, true)) return *face;
    return {QStringLiteral("Sans Serif"), {}, true};
}

}  // namespace

Face faceFor(const std::string& name) {
    static QHash<QString, Face> chosen;
    const QString wanted = QString::fromStdString(name);
    auto it = chosen.find(wanted);
    if (it == chosen.end()) it = chosen.insert(wanted, chooseFace(wanted));
    return *it;
}

QFont toQFont(const tk::Font& font, int logicalDpi) {
    QFont f = request(faceFor(font.name));
    f.setItalic(false);
    f.setPointSizeF(font.pointSize * 96.0 / (logicalDpi > 0 ? logicalDpi : 96));
    return f;
}

}  // namespace qt
