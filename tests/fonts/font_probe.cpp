// Prints the face the labels are drawn in, on this machine's fonts (FONTCONFIG_FILE chooses
// them): family, style, "upright" or "slanted", and the file, one to a line.
#include <QGuiApplication>
#include <cstdio>

#include "FontFace.h"
#include "qt/paint/Fonts.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const fonts::Drawn d = fonts::drawnWith(qt::toQFont(tk::Font{"MS Sans Serif", 18}, 96));
    std::printf("%s\n%s\n%s\n%s\n", d.family.c_str(), d.style.c_str(),
                d.upright ? "upright" : "slanted", d.file.c_str());
    return 0;
}
