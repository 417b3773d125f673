// Everything that asks the user something in a modal box: messages, yes/no
// questions, input boxes, file, folder and colour dialogs.
//
// Windows take a UserPrompts& and never call the Qt dialogs themselves, so
// every modal flow also runs headless: QtUserPrompts shows the real boxes,
// ScriptedUserPrompts answers from a script and records what was asked.
#pragma once

#include "imaging/bitmap/Types.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace ovo {

// The caption of every message box of the program.
QString MessageCaption(); // "☆ 오보 앨범 이미지 편집 ☆"

class UserPrompts {
public:
    virtual ~UserPrompts();

    // Information box with "OK". An empty caption means MessageCaption().
    virtual void ShowMessage(const QString &text, const QString &caption = {}) = 0;
    // Information box with "Yes" and "No"; true for Yes.
    virtual bool AskYesNo(const QString &text, const QString &caption = {}) = 0;
    // One line of text; nullopt when cancelled.
    virtual std::optional<QString> InputText(const QString &caption, const QString &prompt,
                                             const QString &initial = {}) = 0;
    // `filter` in Qt's form ("그림 파일 (*.jpg *.bmp);;모든 파일 (*.*)").
    // `filterIndex` (0-based, may be null) picks the filter shown first and
    // returns the one chosen. nullopt when cancelled.
    virtual std::optional<QString> OpenFileName(const QString &title, const QString &folder,
                                                const QString &filter, int *filterIndex = nullptr) = 0;
    virtual std::optional<QStringList> OpenFileNames(const QString &title, const QString &folder,
                                                     const QString &filter) = 0;
    // `name` is the suggested file name or path.
    virtual std::optional<QString> SaveFileName(const QString &title, const QString &name,
                                                const QString &filter, int *filterIndex = nullptr) = 0;
    virtual std::optional<QString> FolderName(const QString &title, const QString &folder) = 0;
    // 0x00BBGGRR.
    virtual std::optional<imaging::Color> ChooseColor(imaging::Color initial) = 0;
};

// The real dialogs, owned by `parent` (may be null).
class QtUserPrompts : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    void ShowMessage(const QString &text, const QString &caption = {}) override;
    bool AskYesNo(const QString &text, const QString &caption = {}) override;
    std::optional<QString> InputText(const QString &caption, const QString &prompt,
                                     const QString &initial = {}) override;
    std::optional<QString> OpenFileName(const QString &title, const QString &folder, const QString &filter,
                                        int *filterIndex = nullptr) override;
    std::optional<QStringList> OpenFileNames(const QString &title, const QString &folder,
                                             const QString &filter) override;
    std::optional<QString> SaveFileName(const QString &title, const QString &name, const QString &filter,
                                        int *filterIndex = nullptr) override;
    std::optional<QString> FolderName(const QString &title, const QString &folder) override;
    std::optional<imaging::Color> ChooseColor(imaging::Color initial) override;

private:
    QWidget *parent_ = nullptr;
};

// Answers from a queue, in order, and records every prompt.
//
// Each prompt takes the next answer. A missing answer, or one of the wrong
// kind, counts as "No" / cancel and is noted in `errors`, so a test sees a
// flow that asked more or other than it expected.
class ScriptedUserPrompts : public UserPrompts {
public:
    enum class Kind { Message, YesNo, Text, OpenFile, OpenFiles, SaveFile, Folder, Color };
    struct Prompt {
        Kind kind;
        QString caption; // the caption or title
        QString text;    // message, prompt, folder or suggested name
    };
    // bool: yes/no; QString: text, file or folder; QStringList: several
    // files; Color: a colour; Cancel: cancel (any kind).
    struct Cancel {};
    using Answer = std::variant<bool, QString, QStringList, imaging::Color, Cancel>;

    ScriptedUserPrompts &answer(Answer a) {
        answers.push_back(std::move(a));
        return *this;
    }
    ScriptedUserPrompts &answer(const char *text) { return answer(QString::fromUtf8(text)); }
    // The answers not yet used.
    std::deque<Answer> answers;
    // What was asked, in order.
    std::vector<Prompt> prompts;
    // Prompts that found no fitting answer.
    QStringList errors;
    // The filter index handed back with the next file name (-1: keep).
    int nextFilterIndex = -1;

    void ShowMessage(const QString &text, const QString &caption = {}) override;
    bool AskYesNo(const QString &text, const QString &caption = {}) override;
    std::optional<QString> InputText(const QString &caption, const QString &prompt,
                                     const QString &initial = {}) override;
    std::optional<QString> OpenFileName(const QString &title, const QString &folder, const QString &filter,
                                        int *filterIndex = nullptr) override;
    std::optional<QStringList> OpenFileNames(const QString &title, const QString &folder,
                                             const QString &filter) override;
    std::optional<QString> SaveFileName(const QString &title, const QString &name, const QString &filter,
                                        int *filterIndex = nullptr) override;
    std::optional<QString> FolderName(const QString &title, const QString &folder) override;
    std::optional<imaging::Color> ChooseColor(imaging::Color initial) override;

private:
    template <typename T> std::optional<T> take(Kind kind, const QString &caption, const QString &text);
};

} // namespace ovo
