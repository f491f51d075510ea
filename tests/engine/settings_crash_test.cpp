// Kills a process that is busy changing settings, again and again, and checks that
// every change it saw committed is still there and the file is never damaged.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/log/Log.h"
#include "engine/storage/SqliteSettingsStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int c_kills = 100;
constexpr uint32_t c_seed = 20240611;
constexpr auto c_longestLife = 25ms;  ///< upper bound of the random time before each kill
constexpr auto c_childGivesUpAfter = 30s;  ///< a child left alone by a broken parent ends by itself
constexpr auto c_firstCommitTimeout = 10s;  ///< the longest a child may take to open the store and commit once

// What one step n of the child leaves behind, besides "Counter" = n.
int32_t MoneyAt(int32_t step) { return step * 3; }
int32_t LevelAt(int32_t step) { return step % 20; }
std::optional<int32_t> BonusAt(int32_t step) {
    if (step % 3 == 0) return std::nullopt;
    return step;
}

// The other keys change before "Counter", so a store holding Counter = c holds
// them as step c or step c + 1 left them.
[[noreturn]] void RunChild(const fs::path& file, int reportFd) {
    try {
        auto store = Engine::SqliteSettingsStore::Open(file);
        int32_t step = store->GetInt("Counter", 0);
        auto giveUp = std::chrono::steady_clock::now() + c_childGivesUpAfter;
        while (std::chrono::steady_clock::now() < giveUp) {
            ++step;
            store->SetInt("Money", MoneyAt(step));
            store->SetInt("Level", LevelAt(step));
            if (auto bonus = BonusAt(step))
                store->SetInt("Bonus", *bonus);
            else
                store->Remove("Bonus");
            store->SetInt("Counter", step);
            if (::write(reportFd, &step, sizeof step) != sizeof step) ::_exit(2);
        }
        ::_exit(0);
    } catch (...) {
        ::_exit(3);
    }
}

// Collects the steps a child reports; a report is one whole int32 (smaller than
// PIPE_BUF, so it never arrives split between writers).
class ReportReader {
public:
    ReportReader(int fd, int32_t start) : _fd(fd), _last(start) {}

    /// Reads what is there; false once the child's end is closed.
    bool ReadAvailable() {
        char chunk[4096];
        ssize_t got = ::read(_fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) return false;
        _pending.append(chunk, static_cast<size_t>(got));
        size_t whole = _pending.size() / sizeof(int32_t) * sizeof(int32_t);
        _anyReport = _anyReport || whole > 0;
        if (whole > 0) std::memcpy(&_last, _pending.data() + whole - sizeof(int32_t), sizeof(int32_t));
        _pending.erase(0, whole);
        return true;
    }

    /// Keeps reading until the time is up, so the child never blocks on a full pipe.
    void ReadFor(std::chrono::microseconds time) {
        auto until = std::chrono::steady_clock::now() + time;
        for (auto left = time; left > 0us;
             left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now())) {
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            timespec wait{static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count()) * 1000};
            pollfd poll{_fd, POLLIN, 0};
            if (::ppoll(&poll, 1, &wait, nullptr) > 0 && !ReadAvailable()) return;
        }
    }

    /// Reads until the child has committed its first step; false if it never does in time.
    bool WaitForFirstReport(std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!_anyReport && std::chrono::steady_clock::now() < until) {
            pollfd poll{_fd, POLLIN, 0};
            if (::poll(&poll, 1, 10) > 0 && !ReadAvailable()) break;
        }
        return _anyReport;
    }

    void ReadToEnd() {
        while (ReadAvailable()) {
        }
    }

    int32_t Last() const { return _last; }
    bool AnyReport() const { return _anyReport; }

private:
    int _fd;
    int32_t _last;
    bool _anyReport = false;
    std::string _pending;
};

struct Round {
    int32_t LastReported = 0;
    bool Committed = false;  ///< the child reported at least one step
    int Signal = 0;          ///< the signal that ended the child, 0 if it exited
};

// Half the kills count their time from the fork, so some land while the store is
// opening; the other half from the first commit, so that on a slow machine too
// enough of them land in the middle of changes.
Round RunAndKill(const fs::path& file, int32_t start, std::chrono::microseconds life, bool fromFirstCommit) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(file, fds[1]);
    }
    ::close(fds[1]);
    ReportReader reports(fds[0], start);
    if (!fromFirstCommit || reports.WaitForFirstReport(c_firstCommitTimeout)) reports.ReadFor(life);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    reports.ReadToEnd();
    ::close(fds[0]);
    return {reports.Last(), reports.AnyReport(), WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Removes the test's folder however the test ends, a failed assertion included.
struct FolderRemover {
    fs::path Folder;
    ~FolderRemover() {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }
};

TEST(SettingsCrashTest, CommittedValuesSurviveKillsAtRandomMoments) {
    fs::path folder = fs::temp_directory_path() / ("vorel_settings_crash_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    FolderRemover remover{folder};
    fs::path file = folder / "settings.db";

    std::mt19937 random(c_seed);
    std::uniform_int_distribution<int64_t> life(0, std::chrono::microseconds(c_longestLife).count());
    int32_t counter = 0;
    for (int kill = 0; kill < c_kills; ++kill) {
        bool fromFirstCommit = kill % 2 == 1;
        Round round = RunAndKill(file, counter, std::chrono::microseconds(life(random)), fromFirstCommit);
        ASSERT_EQ(round.Signal, SIGKILL) << "the child did not run until kill " << kill;
        ASSERT_TRUE(round.Committed || !fromFirstCommit) << "the child committed nothing before kill " << kill;

        Engine::LogCapture log;
        auto store = Engine::SqliteSettingsStore::Open(file);
        ASSERT_TRUE(log.Lines().empty()) << "kill " << kill << ": " << log.Lines().front().Text;
        ASSERT_FALSE(store->InMemory());
        int32_t stored = store->GetInt("Counter", 0);
        // One step beyond the last report: committed, then killed before reporting.
        ASSERT_TRUE(stored == round.LastReported || stored == round.LastReported + 1)
            << "kill " << kill << ": stored " << stored << ", last reported " << round.LastReported;
        int32_t money = store->GetInt("Money", 0);
        ASSERT_TRUE(money == MoneyAt(stored) || money == MoneyAt(stored + 1)) << "kill " << kill << ": " << money;
        int32_t level = store->GetInt("Level", 0);
        ASSERT_TRUE(level == LevelAt(stored) || level == LevelAt(stored + 1)) << "kill " << kill << ": " << level;
        auto bonus = store->Find("Bonus");
        ASSERT_TRUE(bonus == BonusAt(stored) || bonus == BonusAt(stored + 1)) << "kill " << kill;
        counter = stored;
    }
}

}  // namespace
