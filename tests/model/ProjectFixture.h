// Shared set-up of the project tests: a throw-away program folder, generated pictures, a fake audio
// length and a notifier that records what the user would have been told.
#pragma once

#include "model/SlideshowProject.h"
#include "model/WorkingFolders.h"

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace slidecaster::testing_support {

class RecordingNotifier final : public Notifier {
public:
    void Notify(NoticeKind, std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

// A folder under the system's temp folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path()
            / ("slidecaster-test-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string WritePicture(
    const std::string& file, int width = 40, int height = 30, QColor colour = QColor(200, 30, 30))
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

inline void WriteText(const std::string& file, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A project started in a scratch program folder, with music of 65 s for every existing ".mp3" file.
class ProjectTest : public ::testing::Test {
protected:
    ProjectTest()
        : project(base.path())
    {
        WriteText(base / "menu_pic/default.mp3", "not really audio");
        project.services.notifier = &notifier;
        project.services.measureAudioLength = [](const std::string& file) {
            std::error_code error;
            return file.size() > 4 && file.ends_with(".mp3") && std::filesystem::exists(file, error) ? 65 : 0;
        };
        StartUpProject(project, base.path().string());
    }

    ScratchFolder base;
    RecordingNotifier notifier;
    SlideshowProject project;
};

} // namespace slidecaster::testing_support
