// The face the labels are drawn in, on machines with more or fewer fonts than this one: each case
// is a folder of a few of Debian's DejaVu files, the only fonts a probe program sees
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

const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

struct Probed {
    QString family, style, slant, file;
};

// Runs the probe with only `files` (in Debian's DejaVu folder) as the machine's fonts.
Probed probeWith(const QStringList& files) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("fonts");
    for (const QString& f : files)
        EXPECT_TRUE(QFile::copy(dejavu + f, dir.filePath("fonts/" + f))) << f.toStdString();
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
    } cases[] = {
        {"fonts-dejavu-core and -extra",
         {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSansCondensed.ttf",
          "DejaVuSansCondensed-Oblique.ttf", "DejaVuSansCondensed-Bold.ttf"},
         "DejaVu Sans",
         "DejaVuSansCondensed.ttf"},
        {"fonts-dejavu-core only",
         {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"},
         "DejaVu Sans",
         "DejaVuSans.ttf"},
        // Where Qt's own match for a regular face took a slanted one.
        {"only slanted sans faces",
         {"DejaVuSans-Oblique.ttf", "DejaVuSansCondensed-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
          "DejaVuSerif.ttf"},
         nullptr,
         nullptr},
        {"slanted and bold sans faces",
         {"DejaVuSansCondensed-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"},
         "DejaVu Sans",
         "DejaVuSans-Bold.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        bool present = true;
        for (const QString& f : c.files) present = present && QFile::exists(dejavu + f);
        if (!present) {
            ADD_FAILURE() << "fonts-dejavu-core and fonts-dejavu-extra are needed (tools/setup)";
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
