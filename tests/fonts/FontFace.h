#pragma once

// The face a QFont is really drawn with, in words a failing test can show: its family and style
// as Qt matched them and the file fontconfig has for that face.

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <string>

namespace fonts {

inline std::string fileOf(QString family, const QString& style) {
    std::string file = "no file";
    // Qt names a family found from several foundries "Nimbus Sans [UKWN]"; fontconfig does not.
    if (family.endsWith(']')) family.truncate(family.lastIndexOf(QStringLiteral(" [")));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddString(pattern, FC_STYLE,
                       reinterpret_cast<const FcChar8*>(style.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        FcChar8* path = nullptr;
        if (set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

struct Drawn {
    std::string family, style, file;
    bool upright;
    std::string text() const {
        return family + " " + style + (upright ? "" : " (slanted)") + " from " + file;
    }
};

inline Drawn drawnWith(const QFont& font) {
    const QFontInfo info(font);
    return {info.family().toStdString(), info.styleName().toStdString(),
            fileOf(info.family(), info.styleName()),
            // QFontInfo gives back the style asked for; the database knows the face's own.
            QFontDatabase::font(info.family(), info.styleName(), 12).style() == QFont::StyleNormal};
}

}  // namespace fonts
