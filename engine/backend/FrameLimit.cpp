// The frame count of --frames, run as the scheduler's earliest update.
#include "engine/backend/FrameLimit.h"

#include <cstdio>
#include <memory>

#include "engine/platform/FlagParser.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace eng {

void FrameLimit::addFlag(FlagParser& parser) {
    parser.addValue("--frames", "N", "end after N frames, saying on standard output when the first is shown",
                    [this](const std::string& v, std::string& error) {
                        return FlagParser::parseWholeNumber(v, 1, 1000000000, m_frames, error);
                    });
}

void FrameLimit::arm() {
    if (m_frames <= 0) return;
    m_target = Node::create();
    auto updates = std::make_shared<long>(0);
    // An update runs before its frame is drawn, so the second update is the first moment the
    // first frame is on screen.
    Director::getInstance()->getScheduler()->scheduleUpdate(
        [frames = m_frames, started = m_started, updates](float) {
            const long shown = (*updates)++;
            if (shown == 1) {
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                std::printf("first frame shown %.1f ms after main() began\n", ms);
                std::fflush(stdout);
            }
            if (shown == frames) Director::getInstance()->end();
        },
        m_target.get(), -1000000, false);
}

}  // namespace eng
