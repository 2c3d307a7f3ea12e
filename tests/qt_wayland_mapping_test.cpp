// Where Qt's image lies in the buffer Qt attaches on Wayland, read from the memory mapping that
// holds it (placeInMapping): WaylandSurface puts its sub-surface there only where that place is
// the title bar's margins. Buffers made as Qt makes them: a memfd mapped whole, rows padded.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QImage>

#include "qt/wayland/WaylandSurface.h"

namespace {

// A shared-memory buffer of `width` x `height` pixels, each row `stride` bytes, mapped from
// `fileOffset` of its file.
class MappedBuffer {
public:
    MappedBuffer(int width, int height, int stride, off_t fileOffset = 0)
        : width_(width),
          height_(height),
          stride_(stride),
          bytes_(std::size_t(stride) * std::size_t(height)) {
        fd_ = memfd_create("mapping-test", MFD_CLOEXEC);
        if (fd_ < 0 || ftruncate(fd_, off_t(bytes_) + fileOffset) != 0) return;
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, fileOffset);
        if (p != MAP_FAILED) pixels_ = static_cast<uchar*>(p);
    }
    ~MappedBuffer() {
        if (pixels_) munmap(pixels_, bytes_);
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return pixels_ != nullptr; }
    // The part inside the margins, as Qt's backing store hands it to the window.
    QImage inside(int left, int top, int right, int bottom) const {
        return QImage(pixels_ + std::size_t(top) * std::size_t(stride_) + std::size_t(left) * 4,
                      width_ - left - right, height_ - top - bottom, stride_, QImage::Format_RGB32);
    }

private:
    int width_, height_, stride_;
    std::size_t bytes_;
    int fd_ = -1;
    uchar* pixels_ = nullptr;
};

TEST(WaylandMapping, TheImagesPlaceInItsBufferIsFoundWhereverItsRowsEnd) {
    struct Case {
        const char* what;
        int stride;  // bytes
        int left, top, right, bottom;
    };
    // Edition 2's window, 659 x 548 inside Qt's title bar (3, 30, 3, 3): Qt 6.4's rows of
    // exactly the buffer's width, Qt 6.11's padded to 256 bytes; no title bar (the compositor's).
    for (const Case& c : {Case{"unpadded", 665 * 4, 3, 30, 3, 3}, Case{"padded", 2816, 3, 30, 3, 3},
                          Case{"no title bar", 659 * 4, 0, 0, 0, 0},
                          Case{"to the last pixel", 2816, 3, 30, 0, 0}}) {
        SCOPED_TRACE(c.what);
        MappedBuffer buffer(659 + c.left + c.right, 548 + c.top + c.bottom, c.stride);
        ASSERT_TRUE(buffer.ok());
        EXPECT_EQ(qt::placeInMapping(buffer.inside(c.left, c.top, c.right, c.bottom)),
                  QPoint(c.left, c.top));
    }
}

TEST(WaylandMapping, NoPlaceWhereTheMappingIsNotAWholeBuffer) {
    // Mapped from past its file's start: the mapping's start is not the buffer's.
    MappedBuffer fromOffset(665, 581, 665 * 4, 4096);
    ASSERT_TRUE(fromOffset.ok());
    EXPECT_EQ(qt::placeInMapping(fromOffset.inside(3, 30, 3, 3)), std::nullopt);
    // An image that runs past its mapping's end.
    MappedBuffer shorter(665, 100, 665 * 4);
    ASSERT_TRUE(shorter.ok());
    const QImage inside = shorter.inside(3, 30, 3, 3);
    const QImage taller(inside.constBits(), inside.width(), 548, inside.bytesPerLine(),
                        QImage::Format_RGB32);
    EXPECT_EQ(qt::placeInMapping(taller), std::nullopt);
}

}  // namespace
