// Word that a file was saved, for a backend that keeps the writable folder somewhere else as well.
#pragma once

namespace eng {

// One process-wide note; both calls are safe from any thread.
class SavedFiles {
public:
    // Called by every atomic save once its rename is done.
    static void note();
    // Whether a save was noted since the last call; clears the note.
    static bool take();
};

}  // namespace eng
