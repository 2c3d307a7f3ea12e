#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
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

bool isUpright(const QFont& font) {
    const QFontInfo info(font);
    return info.style() == QFont::StyleNormal && !info.italic();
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
        const QFont f = QFontDatabase::font(family, style, 12);
        if (f.style() != QFont::StyleNormal) continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - int(QFont::Normal));
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// `family` drawn upright, if the system has it and one of its faces is upright.
std::optional<Face> uprightFace(const QString& family, bool condensed) {
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) return std::nullopt;
    if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) return std::nullopt;
    Face face{family, {}, condensed};
    if (isUpright(request(face))) return face;
    // Qt's match for regular weight fell on a slanted face: name an upright one.
    face.style = uprightStyle(family);
    if (!face.style.isEmpty() && isUpright(request(face))) return face;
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
