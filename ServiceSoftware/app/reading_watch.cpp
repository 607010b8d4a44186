/*
 * Stamps the field model with the local time as hh:mm:ss and with whether the service connection
 * is live.
 */
#include "app/reading_watch.h"

#include <cstdio>

namespace qcx::app {

void ReadingWatch::update() {
    const std::tm t = clock_.localTime();
    char now[16];
    std::snprintf(now, sizeof now, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    fields_.setReadingTime(now);
    fields_.setDeviceLive(conn_.gbServiceComOK);
}

} // namespace qcx::app
