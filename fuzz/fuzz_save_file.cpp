// The save as a real file: the bytes become prefs.sqlite3 (and, past a split
// the first two bytes choose, its write-ahead log), and go through the
// store's whole start (the check, the load, the log line, the salvage with
// its copy aside), a write, and a second start that must find that write.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    // In memory where there is a tmpfs for it: every commit is synced.
    static const fs::path dir = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("curbside-fuzz-save-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using curbside::PrefStore;
    curbside::fuzz::quietLog();
    const std::string all = curbside::fuzz::text(data, size);
    std::size_t split = all.size();
    std::string bytes = all;
    if (all.size() >= 2) {
        split = (static_cast<unsigned char>(all[0]) << 8 | static_cast<unsigned char>(all[1])) * 16;
        bytes = all.substr(2);
        split = std::min(split, bytes.size());
    }
    for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
    const fs::path file = folder() / PrefStore::fileName;
    put(file, bytes.substr(0, split));
    if (split < bytes.size()) put(fs::path(file.string() + "-wal"), bytes.substr(split));
    bool saved = false;
    {
        PrefStore store(file);
        for (const auto& line : curbside::Log::lines())
            if (line.text.find('\n') != std::string::npos) std::abort();
        store.setInt("fuzz", 7);
        if (store.getInt("fuzz") != 7) std::abort();
        // A file that passes the check can still refuse a write as malformed:
        // the store then keeps the value unsaved and says so.
        saved = store.persistent() && store.unsavedCount() == 0;
    }
    PrefStore again(file);
    if (saved && again.getInt("fuzz") != 7) std::abort();  // saved, so it must be there
    return 0;
}
