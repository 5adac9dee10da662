// Packed DOS dates and times.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/dos/files.h"

namespace dos {

// The date fills the high word and the time the low word, so packed values compare as unsigned
// numbers in time order. 1980-01-01 00:00:00 gives 0x00210000. Each field is masked, so an excess
// value wraps within its own bits instead of spilling into its neighbour: year 2108 packs as 1980.
std::uint32_t PackDateTime(const DateTime& dt) {
    const std::uint32_t date =
        ((dt.year - 1980u) & 0x7F) << 9 | (dt.month & 0x0Fu) << 5 | (dt.day & 0x1Fu);
    // Seconds are stored halved to fit five bits, so an odd second is lost: 59 becomes 29 and
    // unpacks as 58.
    const std::uint32_t time =
        (dt.hour & 0x1Fu) << 11 | (dt.minute & 0x3Fu) << 5 | ((dt.second / 2u) & 0x1Fu);
    return date << 16 | time;
}

// Nothing is validated: a packed 0 comes back as month 0, day 0 of 1980.
DateTime UnpackDateTime(std::uint32_t packed) {
    const std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
    DateTime dt;
    dt.year = static_cast<std::uint16_t>(1980 + (date >> 9));
    dt.month = static_cast<std::uint8_t>((date >> 5) & 0x0F);
    dt.day = static_cast<std::uint8_t>(date & 0x1F);
    dt.hour = static_cast<std::uint8_t>(time >> 11);
    dt.minute = static_cast<std::uint8_t>((time >> 5) & 0x3F);
    dt.second = static_cast<std::uint8_t>((time & 0x1F) * 2);
    return dt;
}

std::uint32_t PackedFromUnixTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // Clamping matters because the year is masked to seven bits: 1979 would otherwise wrap to
    // 2107.
    if (!localtime_r(&t, &local) || local.tm_year + 1900 < 1980)
        return PackDateTime(DateTime{1980, 1, 1, 0, 0, 0});
    if (local.tm_year + 1900 > 2107) return PackDateTime(DateTime{2107, 12, 31, 23, 59, 58});
    return PackDateTime(
        DateTime{static_cast<std::uint16_t>(local.tm_year + 1900),
                 static_cast<std::uint8_t>(local.tm_mon + 1),
                 static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_hour),
                 static_cast<std::uint8_t>(local.tm_min), static_cast<std::uint8_t>(local.tm_sec)});
}

// The host's conversion reads its time zone file again each time; files written together
// mostly share their time, so the last one is remembered, with the zone it was taken in.
std::int64_t UnixTimeFromPacked(std::uint32_t packed) {
    thread_local std::uint32_t lastPacked = 0;
    thread_local std::int64_t lastTime = 0;
    thread_local std::optional<std::optional<std::string>> lastZone;  // TZ, where unset is none
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> zone = tz ? std::optional<std::string>(tz) : std::nullopt;
    // An empty lastZone marks that nothing is remembered yet; without it, a first call with 0
    // would match the initial lastPacked.
    if (lastZone.has_value() && *lastZone == zone && packed == lastPacked) return lastTime;
    const DateTime dt = UnpackDateTime(packed);
    std::tm local{};
    local.tm_year = dt.year - 1900;
    local.tm_mon = dt.month - 1;
    local.tm_mday = dt.day;
    local.tm_hour = dt.hour;
    local.tm_min = dt.minute;
    local.tm_sec = dt.second;
    local.tm_isdst = -1;  // the zone's rule for that day
    // mktime normalizes fields out of range, so month 0, day 0 of 1980 becomes 30 November 1979.
    lastTime = mktime(&local);
    lastPacked = packed;
    lastZone = zone;
    return lastTime;
}

}  // namespace dos
