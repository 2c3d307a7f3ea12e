// The programs in a bare session, one without XDG_RUNTIME_DIR (a console login, su, a container):
// not a word from Qt about it, and no folder left in TMPDIR, where Qt would make runtime-$USER.
// Edition 2, whose fixed size Qt's offscreen screen remarks on once the window shows, which tells
// the test that QApplication is made; edition 1 starts through the same check.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

namespace {

TEST(BareSession, WithoutARuntimeFolderTheProgramSaysNoWordAndLeavesNoFolder) {
    const struct {
        const char* program;
        bool privateHome;  // a home only its user may enter stands in for the runtime folder
    } cases[] = {
        {TEGULON_ZORVIKSTEGULON, true},
        {TEGULON_ZORVIKSTEGULON, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.privateHome ? ", private home" : ", shared home"));
        const QTemporaryDir home, tmp;
        ASSERT_TRUE(home.isValid() && tmp.isValid());
        QFile::setPermissions(
            home.path(), c.privateHome ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("HOME", home.path());
        env.insert("TMPDIR", tmp.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(QString::fromLocal8Bit(c.program), {});
        ASSERT_TRUE(p.waitForStarted());
        // Qt's offscreen screen says this once the window shows: QApplication is long made.
        QByteArray err;
        for (int i = 0; i < 300 && !err.contains("propagateSizeHints"); ++i)
            if (p.waitForReadyRead(100)) err += p.readAllStandardError();
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(30000));
        err += p.readAllStandardError();
        ASSERT_TRUE(err.contains("propagateSizeHints"))
            << "the window never showed: " << err.toStdString();
        EXPECT_FALSE(err.contains("XDG_RUNTIME_DIR")) << err.toStdString();
        EXPECT_FALSE(err.contains("QStandardPaths")) << err.toStdString();
        EXPECT_TRUE(
            QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << QDir(tmp.path())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(' ')
                   .toStdString();
        EXPECT_EQ(QFileInfo(home.path()).permissions() & QFile::ReadOther,
                  c.privateHome ? QFile::Permissions() : QFile::ReadOther)
            << "the home folder's mode changed";
    }
}

}  // namespace
