// Files and folders through "res://" (a mounted fixture folder) and plain
// paths, with the refusals that keep resources inside the project.

#include "engine/io/file_access.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/dir_access.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"

namespace enginetest {
namespace {

using engine::DirAccess;
using engine::FileAccess;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// Checks file and folder access against a small project folder that SetUp builds on disk and
// mounts as the resource path. The tests open paths through the static open calls, which give null
// on refusal, and then read through the returned object. The mount lives in a process-wide
// singleton, so TearDown clears it before the folder is deleted. The captured output lets tests
// count the errors that a refusal reports.
class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name gives each test its own folder, even when several test
        // processes run at once.
        folder = fs::temp_directory_path() /
                 ("vx_res_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from a run that died under the same id would break the exact listings below.
        fs::remove_all(folder);
        fs::create_directories(folder / "resources/art/ships");
        // The three leading bytes are the UTF-8 byte-order mark, which get_as_text is expected to
        // drop.
        write("resources/art/ships/human_hornet.svg", "\xEF\xBB\xBF<svg>hornet</svg>");
        write("resources/art/ships/alien_wasp.svg", "<svg/>");
        write("resources/art/ships/.hidden", "x");
        fs::create_directories(folder / "resources/art/ships/old");
        // Mixed line endings and no final newline: 7 + 7 + 4 = 18 bytes, the length checked later.
        write("notes.txt", "first\r\nsecond\nlast");
        engine::ProjectSettings::get_singleton()->set_resource_path(folder.string());
    }
    void TearDown() override {
        engine::ProjectSettings::get_singleton()->set_resource_path("");
        fs::remove_all(folder);
    }
    // Binary mode keeps \r\n and the byte-order mark as given. The temporary stream closes at the
    // end of the statement, so the bytes are on disk before a test reads them. The parent folder
    // must exist, since ofstream does not create it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(folder / relative, std::ios::binary) << text;
    }

    fs::path folder;
    engine::OutputCapture out;
};

TEST_F(FileAccessTest, ResourcePathsReadFromTheMountedProject) {
    const auto file =
        FileAccess::open("res://resources/art/ships/human_hornet.svg", FileAccess::READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_as_text(), "<svg>hornet</svg>") << "the byte-order mark is dropped";
    EXPECT_EQ(file->get_path(), "res://resources/art/ships/human_hornet.svg");
    EXPECT_EQ(file->get_path_absolute(),
              (folder / "resources/art/ships/human_hornet.svg").string());
    EXPECT_TRUE(FileAccess::file_exists("res://notes.txt"));
    // Dots are resolved inside the project: "." drops out and "resources/.." cancels, which leaves
    // notes.txt. Read this way, the \r stays in the text.
    EXPECT_EQ(FileAccess::get_file_as_string("res://./resources/../notes.txt"),
              "first\r\nsecond\nlast");
}

TEST_F(FileAccessTest, LinesAndTheEndOfTheFile) {
    const auto file = FileAccess::open("res://notes.txt", FileAccess::READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_line(), "first");
    EXPECT_EQ(file->get_line(), "second");
    // 14 of the 18 bytes are consumed here. "last" has no newline after it, so reading it is what
    // reaches the end.
    EXPECT_FALSE(file->eof_reached());
    EXPECT_EQ(file->get_line(), "last");
    EXPECT_TRUE(file->eof_reached());
    // The argument true strips the \r, while the length below still counts the raw bytes.
    EXPECT_EQ(file->get_as_text(true), "first\nsecond\nlast")
        << "the whole file, whatever the position";
    EXPECT_EQ(file->get_length(), 18u);
}

TEST_F(FileAccessTest, PathsThatCannotBeOpenedGiveNoFileAndAnError) {
    // The last path hides its climb: the first ".." cancels "a" and the second leaves the project
    // root.
    const char* refused[] = {
        "res://missing.txt",     // not there
        "res://resources",       // a folder
        "res://../outside.txt",  // climbs out of the project
        "res://a/../../outside.txt",
    };
    for (const char* path : refused) {
        // Cleared for each path, so the count of one belongs to this open alone.
        out->clear();
        EXPECT_EQ(FileAccess::open(path, FileAccess::READ), nullptr) << path;
        EXPECT_EQ(out->errors().size(), 1u) << path;
        EXPECT_FALSE(FileAccess::file_exists(path)) << path;
    }
    // An empty resource path unmounts the project, so a file that does exist can no longer be
    // reached.
    engine::ProjectSettings::get_singleton()->set_resource_path("");
    EXPECT_EQ(FileAccess::open("res://notes.txt", FileAccess::READ), nullptr) << "nothing mounted";
}

TEST_F(FileAccessTest, PlainPathsAndWriting) {
    const std::string path = (folder / "written.bin").string();
    {
        // The inner block ends the writer's lifetime before the same path is opened for reading.
        const auto file = FileAccess::open(path, FileAccess::WRITE);
        ASSERT_NE(file, nullptr);
        file->store_line("hello");
        file->store_buffer({0x00, 0xFF});
    }
    const auto file = FileAccess::open(path, FileAccess::READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_line(), "hello");
    // Ten bytes are asked for and two are left: the read comes back short instead of failing, and
    // the end is then reached.
    EXPECT_THAT(file->get_buffer(10), ElementsAre(0x00, 0xFF));
    EXPECT_TRUE(file->eof_reached());
    EXPECT_THAT(file->get_buffer(-1), IsEmpty());
}

TEST_F(FileAccessTest, FolderListingsAreSortedFilesOrFolders) {
    const auto dir = DirAccess::open("res://resources/art/ships");
    ASSERT_NE(dir, nullptr);
    EXPECT_THAT(dir->get_files(), ElementsAre("alien_wasp.svg", "human_hornet.svg"));
    EXPECT_THAT(dir->get_directories(), ElementsAre("old"));
    // "." sorts before the letters, so the hidden file comes first once it is included.
    dir->set_include_hidden(true);
    EXPECT_THAT(dir->get_files(), ElementsAre(".hidden", "alien_wasp.svg", "human_hornet.svg"));
    EXPECT_TRUE(dir->file_exists("alien_wasp.svg"));
    EXPECT_FALSE(dir->file_exists("old"));
    EXPECT_TRUE(dir->dir_exists("old"));

    ASSERT_TRUE(dir->change_dir(".."));
    EXPECT_EQ(dir->get_current_dir(), "res://resources/art");
    // A failed change leaves the current folder as it was.
    EXPECT_FALSE(dir->change_dir("nowhere"));
    EXPECT_EQ(dir->get_current_dir(), "res://resources/art");

    EXPECT_EQ(DirAccess::open("res://resources/nowhere"), nullptr);
    // The capture is not cleared in this test, so a count of one also shows that the failed
    // change_dir above reported no error.
    EXPECT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(DirAccess::get_files_at("res://../"), IsEmpty());
    EXPECT_TRUE(DirAccess::dir_exists_absolute("res://resources"));
}

}  // namespace
}  // namespace enginetest
