#include "engine/Log.h"
#include "engine/Resources.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

TEST(Resources, LoadsTextByNameWithOrWithoutExtension) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Resources/tessaroo");
    std::ofstream(dir / "Resources/tessaroo/levelsData.json") << "{}";
    Resources::setRootForTest(dir.path());
    EXPECT_EQ(Resources::loadText("tessaroo/levelsData"), "{}");
    EXPECT_EQ(Resources::loadText("tessaroo/levelsData.json"), "{}");

    Log::Capture log;
    EXPECT_FALSE(Resources::loadText("tessaroo/missing"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"resource \"tessaroo/missing\" not found"});
    Resources::setRootForTest({});
}

TEST(Resources, FindsTheShippedCatalogue) {
    EXPECT_FALSE(Resources::findText("tessaroo/levelsData").empty());
}

// Files come back byte for byte whatever their size (read at the size the
// file system gives); a folder or a missing file is refused with its reason.
TEST(Resources, ReadsFilesWholeAndRefusesFoldersAndMissingOnes) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 256);  // NULs and line ends among them
    for (const std::string& content : {std::string(), std::string("x"), bytes}) {
        std::ofstream(dir / "f.bin", std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(readTextFile(dir / "f.bin"), content) << content.size();
    }
    std::string why;
    EXPECT_FALSE(readTextFile(dir.path(), &why));
    EXPECT_EQ(why, "is a folder, not a file");
    EXPECT_FALSE(readTextFile(dir / "missing", &why));
    EXPECT_EQ(why.rfind("cannot be read: ", 0), 0u) << why;
}
