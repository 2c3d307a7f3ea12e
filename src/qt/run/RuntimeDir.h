#pragma once

#include <string>

namespace qt {

// XDG_RUNTIME_DIR for the moment QApplication is made, in a session that has none (a bare login,
// su, a container). Qt would make /tmp/runtime-$USER and say so on stderr, only to look there for
// a Flatpak sandbox's file while it picks its platform; the game keeps nothing in a runtime
// folder. So the variable names a private folder that is there already, the session's own under
// /run/user or the home folder; on a machine with neither, one made for the moment in TMPDIR and
// removed at end(). Qt changes the mode of a folder that is not private, so no other is named.
class RuntimeDirStandIn {
public:
    RuntimeDirStandIn();
    ~RuntimeDirStandIn() { end(); }
    RuntimeDirStandIn(const RuntimeDirStandIn&) = delete;
    RuntimeDirStandIn& operator=(const RuntimeDirStandIn&) = delete;

    // QApplication is made: the variable goes again, and the folder if it was made here.
    void end();

    // The folder named, empty when the session had its own.
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    bool made_ = false;
};

}  // namespace qt
