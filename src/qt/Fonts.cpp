#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace qt {

namespace {

QString familyFor(const std::string& name) {
    static QHash<QString, QString> chosen;
    const QString wanted = QString::fromStdString(name);
    auto it = chosen.find(wanted);
    if (it == chosen.end())
        it = chosen.insert(wanted, QFontDatabase::families().contains(wanted, Qt::CaseInsensitive)
                                       ? wanted
                                       : QStringLiteral("DejaVu Sans"));
    return *it;
}

}  // namespace

QFont toQFont(const tk::Font& font, int logicalDpi) {
    const QString family = familyFor(font.name);
    QFont f(family);
    // DejaVu Sans runs about an eighth wider than the fonts the labels were laid out for:
    // condensed, a caption such as "Mistakes :" still ends before the label placed after it.
    if (family != QString::fromStdString(font.name)) f.setStretch(QFont::SemiCondensed);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setPointSizeF(font.pointSize * 96.0 / (logicalDpi > 0 ? logicalDpi : 96));
    return f;
}

}  // namespace qt
