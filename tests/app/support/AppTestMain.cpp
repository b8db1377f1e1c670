// The main of every GUI test: private XDG folders for this process, the offscreen platform, the
// application object, then GoogleTest.
#include "app/Application.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "slidecaster-gui-test-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    fs::create_directories(home / "config");
    fs::create_directories(home / "runtime");
    ::chmod((home / "runtime").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    int result = 0;
    {
        QApplication application(argc, argv);
        slidecaster::SetApplicationNames();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code error;
    fs::remove_all(home, error);
    return result;
}
