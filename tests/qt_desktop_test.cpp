// The programs talk to nothing but the display: a desktop's session bus, even one that is there and
// listening, is never dialled.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "qt/run/DesktopServices.h"

namespace {

// A unix socket that listens as a session bus would. Whoever dials it is noted and hung up on at
// once, so a connection attempt fails fast instead of waiting for the bus's greeting.
class ListeningBus {
public:
    explicit ListeningBus(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              listen(fd_, 4) == 0;
        if (ok_) answering_ = std::thread([this] { answer(); });
    }
    ~ListeningBus() {
        stop_ = true;
        if (answering_.joinable()) answering_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return ok_; }
    bool wasDialled() const { return dialled_; }

private:
    void answer() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c >= 0) {
                dialled_ = true;
                close(c);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> dialled_ = false;
    std::thread answering_;
};

TEST(DesktopServices, TheSessionBusOfTheDesktopIsNeverDialled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("bus").toStdString();
    ListeningBus bus(path);
    ASSERT_TRUE(bus.ok());
    // As a desktop session sets them.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    setenv("AT_SPI_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

    qt::keepToTheDisplay();
    QDBusConnection after =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("after"));
    EXPECT_FALSE(after.isConnected());
    EXPECT_FALSE(bus.wasDialled());
    EXPECT_EQ(std::getenv("AT_SPI_BUS_ADDRESS"), nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("after"));
}

}  // namespace
