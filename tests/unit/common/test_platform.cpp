/*
 * Checks where the program keeps its folders and settings, and how scripted prompts answer. The
 * ScratchHome fixture points OVO_HOME at a fresh "home" subfolder of a temporary folder and clears
 * OVO_SERVICE_URL before each test. It then puts OVO_HOME back afterwards, so the Folders and
 * Settings tests, which are aliases of it, never touch the real settings. The prompt test needs no
 * fixture: ScriptedUserPrompts hands out queued answers in order, records every prompt it is shown
 * and notes each missing or mismatched answer as an error.
 */
#include "common/uFunctions.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/UserPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovo;

namespace {

// Points OVO_HOME at a fresh folder for one test and puts the old value back.
class ScratchHome : public ::testing::Test {
protected:
    void SetUp() override {
        // A temporary folder that could not be created stops the test before OVO_HOME is changed.
        ASSERT_TRUE(dir_.isValid());
        old_ = qgetenv("OVO_HOME");
        // Whether OVO_HOME was set is kept apart from its value, so TearDown can unset it instead
        // of leaving an empty value behind.
        hadOld_ = qEnvironmentVariableIsSet("OVO_HOME");
        // The "home" subfolder does not exist yet. EverythingLivesUnderOvoHome relies on the
        // folder functions creating it.
        home_ = dir_.path() + QStringLiteral("/home");
        qputenv("OVO_HOME", QFile::encodeName(home_));
        // ServiceHost must start from the settings alone. This variable is not restored in
        // TearDown.
        qunsetenv("OVO_SERVICE_URL");
    }
    void TearDown() override {
        if (hadOld_)
            qputenv("OVO_HOME", old_);
        else
            qunsetenv("OVO_HOME");
    }
    QString home_;

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool hadOld_ = false;
};

using Folders = ScratchHome;
using Settings = ScratchHome;

} // namespace

// The data, system and program folders are all OVO_HOME with a trailing slash. Each album folder
// is a named subfolder that exists once its function has been called.
TEST_F(Folders, EverythingLivesUnderOvoHome) {
    const QString root = home_ + QLatin1Char('/');
    EXPECT_EQ(DataFolder(), root);
    EXPECT_EQ(SystemFolder(), root);
    EXPECT_EQ(ProgramFilesFolder(), root);
    EXPECT_TRUE(QFileInfo(home_).isDir());

    const std::pair<QString, QString> albums[] = {
        {ShoppingBasketFolder(), QStringLiteral("ShoppingBasket")},
        {FrameFolder(), QStringLiteral("Frame")},
        {BorderFolder(), QStringLiteral("Border")},
        {IconFolder(), QStringLiteral("Icon")},
        {HighClassGifFolder(), QStringLiteral("OVOHighClassGif")},
    };
    for (const auto &[folder, name] : albums) {
        EXPECT_EQ(folder, root + name + QLatin1Char('/'));
        EXPECT_TRUE(QFileInfo(folder).isDir()) << name.toStdString();
    }
    EXPECT_EQ(ContentFolders(QStringLiteral("Frame")).front(), root + QStringLiteral("Frame/"));
}

// A slash is added only when missing. A trailing backslash is replaced by "/", and an empty name
// stays empty instead of becoming "/".
TEST(FolderNames, TrailingSlash) {
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("c:\\x\\")), QStringLiteral("c:\\x/"));
    EXPECT_EQ(WithTrailingSlash(QString()), QString());
}

// In MARLOWIN.ini under OVO_HOME, kProgramPathValue is the top-level key "Ovo Image Editor".
TEST_F(Settings, StoreIsAnIniFileUnderOvoHome) {
    ASSERT_TRUE(RegisterProgramPath(QStringLiteral("/opt/ovo/bin/OvoEditor")));
    EXPECT_EQ(ReadSetting(QLatin1String(kProgramPathValue)).toString(),
              QStringLiteral("/opt/ovo/bin/OvoEditor"));
    EXPECT_TRUE(QFileInfo::exists(home_ + QStringLiteral("/MARLOWIN.ini")));
    const QSettings raw(home_ + QStringLiteral("/MARLOWIN.ini"), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Ovo Image Editor")).toString(),
              QStringLiteral("/opt/ovo/bin/OvoEditor"));
}

// With neither source, the host is empty. The setting loses its trailing slash, and
// OVO_SERVICE_URL, when set, wins over the setting.
TEST_F(Settings, ServiceHostFromEnvironmentOrSetting) {
    EXPECT_EQ(ServiceHost(), QString()); // offline
    ASSERT_TRUE(WriteSetting(QStringLiteral("ServiceHost"), QStringLiteral("https://photo.example.net/")));
    EXPECT_EQ(ServiceHost(), QStringLiteral("https://photo.example.net"));
    qputenv("OVO_SERVICE_URL", "http://127.0.0.1:8080");
    EXPECT_EQ(ServiceHost(), QStringLiteral("http://127.0.0.1:8080"));
    qunsetenv("OVO_SERVICE_URL");
}

// answer() chains, and each answering prompt takes the next queued answer. ShowMessage takes none,
// so "true" goes to AskYesNo. Cancel makes SaveFileName give nullopt, and once the queue is empty
// AskYesNo gives false and one error is noted.
TEST(Prompts, ScriptedAnswersInOrderAndRecordsEveryPrompt) {
    ScriptedUserPrompts prompts;
    prompts.answer(true)
        .answer("홍길동")
        .answer(ScriptedUserPrompts::Cancel{})
        .answer(imaging::Color(0x0000FF));
    UserPrompts &ask = prompts;

    ask.ShowMessage(QStringLiteral("자르기 할 영역을 지정해 주세요."));
    EXPECT_TRUE(ask.AskYesNo(QStringLiteral("저장 하시겠습니까?")));
    EXPECT_EQ(ask.InputText(QStringLiteral("로그인"), QStringLiteral("아이디")), QStringLiteral("홍길동"));
    int filter = 0;
    EXPECT_EQ(ask.SaveFileName(QStringLiteral("저장"), QStringLiteral("a.jpg"), QString(), &filter),
              std::nullopt);
    EXPECT_EQ(ask.ChooseColor(0), imaging::Color(0x0000FF));
    // Nothing left: "No", and noted.
    EXPECT_FALSE(ask.AskYesNo(QStringLiteral("again?")));

    // Six prompts are recorded: the message, both yes/no questions, the text input, the save
    // dialog and the colour choice.
    ASSERT_EQ(prompts.prompts.size(), 6u);
    EXPECT_EQ(prompts.prompts[0].kind, ScriptedUserPrompts::Kind::Message);
    EXPECT_EQ(prompts.prompts[0].caption, QStringLiteral("☆ 오보 앨범 이미지 편집 ☆"));
    // A yes/no question gets MessageCaption(), while InputText keeps the caption it was given.
    EXPECT_EQ(prompts.prompts[1].caption, MessageCaption());
    EXPECT_EQ(prompts.prompts[2].caption, QStringLiteral("로그인"));
    EXPECT_EQ(prompts.errors.size(), 1);

    // An answer of the wrong kind cancels and is noted too.
    prompts.answer(QStringLiteral("/tmp/x.jpg"));
    // A path was queued for a yes/no question, so the kind does not match: it answers false and
    // adds a second error.
    EXPECT_FALSE(ask.AskYesNo(QStringLiteral("?")));
    EXPECT_EQ(prompts.errors.size(), 2);
}
