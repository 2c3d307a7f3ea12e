// The face the labels are drawn in, on machines with more or fewer fonts than this one: each case
// is a folder of a few of Debian's font files, the only fonts a probe program sees
// (FONTCONFIG_FILE names a configuration with that folder and nothing else).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

const QString fonts = QStringLiteral("/usr/share/fonts/");

struct Probed {
    QString family, style, slant, file;
};

// Runs the probe with only `files` (in Debian's font folders) as the machine's fonts.
Probed probeWith(const QStringList& files) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("fonts");
    for (const QString& f : files)
        EXPECT_TRUE(QFile::copy(fonts + f, dir.filePath("fonts/" + QFileInfo(f).fileName())))
            << f.toStdString();
    QFile conf(dir.filePath("fonts.conf"));
    EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
            .arg(dir.filePath("fonts"), dir.filePath("cache"))
            .toUtf8());
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", conf.fileName());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEGULON_FONT_PROBE), {});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    if (lines.size() < 4) {
        ADD_FAILURE() << "the probe said " << lines.join('|').toStdString();
        return {};
    }
    return {lines[0], lines[1], lines[2], QFileInfo(lines[3]).fileName()};
}

TEST(Fonts, LabelsAreDrawnInAnUprightSansFaceWhateverFontsTheMachineHas) {
    const struct {
        const char* machine;
        QStringList files;
        const char* family;  // nullptr: any family, as long as it is upright
        const char* file;
        bool optional = false;  // fonts that tools/setup does not install: skipped where missing
    } cases[] = {
        {"fonts-dejavu-core and -extra",
         {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Oblique.ttf",
          "truetype/dejavu/DejaVuSansCondensed.ttf",
          "truetype/dejavu/DejaVuSansCondensed-Oblique.ttf",
          "truetype/dejavu/DejaVuSansCondensed-Bold.ttf"},
         "DejaVu Sans",
         "DejaVuSansCondensed.ttf"},
        {"fonts-dejavu-core only",
         {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Oblique.ttf",
          "truetype/dejavu/DejaVuSans-Bold.ttf", "truetype/dejavu/DejaVuSerif.ttf"},
         "DejaVu Sans",
         "DejaVuSans.ttf"},
        // Where Qt's own match for a regular face took a slanted one.
        {"only slanted sans faces",
         {"truetype/dejavu/DejaVuSans-Oblique.ttf",
          "truetype/dejavu/DejaVuSansCondensed-Oblique.ttf",
          "truetype/dejavu/DejaVuSans-BoldOblique.ttf", "truetype/dejavu/DejaVuSerif.ttf"},
         nullptr,
         nullptr},
        {"slanted and bold sans faces",
         {"truetype/dejavu/DejaVuSansCondensed-Oblique.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf",
          "truetype/dejavu/DejaVuSerif-Italic.ttf"},
         "DejaVu Sans",
         "DejaVuSans-Bold.ttf"},
        // Debian's URW fonts alone: Nimbus Sans's italics come from another foundry than its
        // upright face, and Qt's own choice has been NimbusSans-Italic, or the Dingbats, which
        // claim to write Latin too.
        {"fonts-urw-base35 only",
         {"opentype/urw-base35/NimbusSans-Italic.otf", "opentype/urw-base35/NimbusSans-Regular.otf",
          "opentype/urw-base35/NimbusSans-BoldItalic.otf", "opentype/urw-base35/D050000L.otf"},
         nullptr,
         "NimbusSans-Regular.otf",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        bool present = true;
        for (const QString& f : c.files) present = present && QFile::exists(fonts + f);
        if (!present) {
            if (!c.optional)
                ADD_FAILURE()
                    << "fonts-dejavu-core and fonts-dejavu-extra are needed (tools/setup)";
            continue;
        }
        const Probed p = probeWith(c.files);
        const std::string seen =
            (p.family + " " + p.style + " " + p.slant + " from " + p.file).toStdString();
        EXPECT_EQ(p.slant, "upright") << seen;
        if (c.family) {
            EXPECT_EQ(p.family, c.family) << seen;
        }
        if (c.file) {
            EXPECT_EQ(p.file, c.file) << seen;
        }
    }
}

}  // namespace
