/*
 * Tests that ovo::IniFile reads INI text the way Windows does and rewrites it in place. Each test
 * writes raw bytes into its own temporary directory through WriteAll, opens an IniFile on that
 * path, then checks either the values it returns or the exact bytes on disk through ReadAll.
 * Lookups ignore case, and the first matching section and key win. Writes keep the file's existing
 * order, emit CRLF and refuse anything the format cannot hold.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ovo::IniFile;

namespace {

// An unopenable file reads as an empty array, so a missing file compares equal to empty contents.
QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void WriteAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each test gets a fresh QTemporaryDir, so files never carry over between tests.
    QString path(const char *name = "OvoIEEnvironment.INI") const {
        return dir.path() + QLatin1Char('/') + QString::fromUtf8(name);
    }
};

} // namespace

TEST_F(IniFileTest, ReadsAsWindowsDoes) {
    // The input mixes a UTF-8 byte-order mark, padded keys and values, CRLF and bare LF endings, a
    // key repeated in other case, and a second section that differs only in case.
    WriteAll(path(), "\xEF\xBB\xBF; comment\r\n"
                     "[OVOEDITOR]\r\n"
                     "  VERSION = 2210 \r\n"
                     "Quoted=\"  spaced  \"\r\n"
                     "Hex=$1F\r\n"
                     "Bad=12x\r\n"
                     "version=9999\r\n"
                     "\r\n"
                     "[Login]\n"
                     "UserID=홍길동\n"
                     "[ovoeditor]\n"
                     "Other=1\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ovoEditor"), QStringLiteral("Version")), 2210); // first wins
    EXPECT_EQ(ini.ReadString(QStringLiteral("OVOEDITOR"), QStringLiteral("quoted")),
              QStringLiteral("  spaced  "));
    // $1F is hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OVOEDITOR"), QStringLiteral("Hex")), 31);
    // 12x is not a whole number, so the default 7 is returned.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OVOEDITOR"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("login"), QStringLiteral("USERID")), QStringLiteral("홍길동"));
    // Only the first of two equal sections is looked at.
    EXPECT_EQ(ini.ReadString(QStringLiteral("OVOEDITOR"), QStringLiteral("Other"), QStringLiteral("-")),
              QStringLiteral("-"));
    // Sections are listed once each, in file order, spelled as first seen; the duplicate version
    // key is likewise listed once below.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("OVOEDITOR"), QStringLiteral("Login")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("OVOEDITOR")),
              (QStringList{QStringLiteral("VERSION"), QStringLiteral("Quoted"), QStringLiteral("Hex"),
                           QStringLiteral("Bad")}));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Login"), QStringLiteral("Password")));
    // A missing section yields the supplied default.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Missing"), QStringLiteral("x"), true));
}

TEST_F(IniFileTest, WritesKeepOrderAndUseCrLf) {
    // Bare LF input comes back fully rewritten with CRLF, keeping the comment and the blank line.
    WriteAll(path(), "; kept\n[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path());
    ASSERT_TRUE(
        ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10")));        // replaces x
    // A new key goes after the section's last key, before the blank line.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"))); // after x
    // A section that does not exist yet is appended at the end of the file.
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("New"), QStringLiteral("Count"), -4));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("B"), QStringLiteral("On"), true));
    EXPECT_EQ(ReadAll(path()), QByteArray("; kept\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\nOn=1\r\n"
                                          "[New]\r\nCount=-4\r\n"));

    const IniFile again(path());
    EXPECT_EQ(again.ReadInteger(QStringLiteral("NEW"), QStringLiteral("count")), -4);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("b"), QStringLiteral("on")));
    // A fresh read gives the same text as the writer holds in memory.
    EXPECT_EQ(again.text(), ini.text());
}

TEST_F(IniFileTest, DeleteAndErase) {
    IniFile ini(path("new.ini")); // a missing file reads as empty and is created by the first write
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("T"), QStringLiteral("c"), QStringLiteral("3")));
    ASSERT_TRUE(ini.DeleteKey(QStringLiteral("s"), QStringLiteral("A")));
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("t")));
    // Deleting from a missing section still counts as success.
    EXPECT_TRUE(ini.DeleteKey(QStringLiteral("none"), QStringLiteral("x")));
    EXPECT_EQ(ReadAll(path("new.ini")), QByteArray("[S]\r\nb=2\r\n"));
}

TEST_F(IniFileTest, RefusesWhatCannotBeStored) {
    IniFile ini(path());
    // Rejected: a multi-line value, ] in a section name, = in a key, an empty section name and a
    // key of only spaces.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\r\nlines")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S]"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral(""), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("  "), QStringLiteral("v")));
    EXPECT_FALSE(QFile::exists(path()));

    // A path under a folder that does not exist cannot be written.
    IniFile unwritable(dir.path() + QStringLiteral("/no/such/folder/x.ini"));
    EXPECT_FALSE(unwritable.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(unwritable.SectionExists(QStringLiteral("S"))); // the failed write left nothing behind
}
