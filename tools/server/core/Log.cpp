/*
 * Each line is built whole, prefix and newline included, and a short write resumes where it
 * stopped; a failed one drops the rest.
 */
#include "server/Log.h"

#include <unistd.h>

namespace server {

Log StderrLog() {
    return [](const std::string& line) {
        const std::string whole = "mirefin-server: " + line + "\n";
        size_t done = 0;
        while (done < whole.size()) {
            const ssize_t n = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    };
}

}  // namespace server
