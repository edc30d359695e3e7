// The autopilot behind --autoplay, through the real executable: every level
// from a fresh data folder ends complete, paid and unlocked, and the run
// ends by itself well inside the time cap.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string binary() {
    const char* b = std::getenv("CURBSIDE_BIN");
    return b ? b : "";
}

int run(const std::string& args, std::string& output) {
    FILE* p = popen((binary() + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AutoplayRun : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (binary().empty()) GTEST_SKIP() << "CURBSIDE_BIN not set";
        char tmpl[] = "/tmp/curbside_autoplay_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_P(AutoplayRun, EndsCompleteWithTheLevelPaidAndUnlocked) {
    const int level = GetParam();
    const double cap = 240;
    std::string out;
    const int code = run("--headless --autoplay --level " + std::to_string(level) + " --data-dir " + dir.string() +
                             " --report " + (dir / "r.json").string() + " --max-seconds " + std::to_string(cap),
                         out);
    ASSERT_EQ(code, 0) << out;
    std::ifstream in(dir / "r.json");
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << out;
    std::printf("[ autoplay  ] level %d: %s after %.1f s\n", level, r.value("outcome", "?").c_str(),
                r.value("sim_seconds", -1.0));
    EXPECT_EQ(r["outcome"], "complete") << out;
    EXPECT_EQ(r["level"], level);
    EXPECT_LT(r["sim_seconds"].get<double>(), cap - 1) << "the autopilot did not end the run itself";
    ASSERT_TRUE(r["prefs"].contains("LockLevel")) << out;
    EXPECT_EQ(r["prefs"]["LockLevel"], level);
    ASSERT_TRUE(r["prefs"].contains("Cash"));
    const int coins = r.contains("coins") ? r["coins"]["collected"].get<int>() : 0;
    EXPECT_EQ(r["prefs"]["Cash"], 500 + 10 * coins) << "the level's pay and each coin's bonus";
    // It drove on the roads, and the traffic about it kept moving.
    ASSERT_TRUE(r.contains("autopilot"));
    EXPECT_LE(r["autopilot"]["off_road_seconds"].get<double>(), 2.0);
    ASSERT_TRUE(r.contains("traffic"));
    EXPECT_GT(r["traffic"]["spawned"].get<int>(), 0);
    EXPECT_GE(r["traffic"]["mean_speed"].get<double>(), 4.0);
    EXPECT_LE(r["traffic"]["longest_still_seconds"].get<double>(), 20.0);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, AutoplayRun, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

} // namespace
