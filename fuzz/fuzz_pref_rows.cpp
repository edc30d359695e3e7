// The preference store's reader: the bytes of a save file, opened as a database
// in memory, go through the check, the load and, when rejected, the salvage.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/prefs/PrefRows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace curbside::prefrows;
    curbside::fuzz::quietLog();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(size ? size : 1));
    if (size) std::memcpy(image, data, size);
    sqlite3_deserialize(db, "main", image, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    Values values;
    bool haveTable = false;
    std::string reason;
    if (readStore(db, values, haveTable, reason) == Read::Damaged) {
        values.clear();
        salvageRows(db, values);
    }
    if (reason.find('\n') != std::string::npos) std::abort();
    sqlite3_close(db);
    return 0;
}
