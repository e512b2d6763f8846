// morvane-layout merge: three layout files made from a real Save and changed
// through their text, merged by the tool in a process of its own; and the
// tool as git's merge driver and diff text converter in a real repository.

#include "fuzz/LoadCheck.h"
#include "layouttool/LayoutTextParser.h"
#include "layouttool/LayoutTextWriter.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "support/ProcessRun.h"
#include "support/LayoutToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace hardening;

// The text of the file with one edit made inside the block of one record.
using TEdit = std::function<std::string(const std::string&)>;

// Cuts out the block of one record, from its header to just before the line that closes it, and
// changes the first place where `from` stands in it, so equal entries in other records stay as
// they are. The record has to exist and be closed: with `at` or `end` at npos, substr throws
// std::out_of_range.
std::string InRecord(const std::string& text, int number, const std::string& from, const std::string& to) {
    // The " at " after the number keeps the search exact: "record 3 at " does not match the header
    // "record 34 at ".
    size_t at = text.find("record " + std::to_string(number) + " at ");
    // `end` is the newline before "end", so the block holds no newline after its last entry. An
    // edit of that entry, such as "  TabOrder = 1", has to be written without one.
    size_t end = text.find("\nend\n", at);
    std::string block = text.substr(at, end - at);
    size_t hit = block.find(from);
    // With nothing to replace, the text gets one more line that names what was missed, and the
    // record stays as it was; replace at npos would throw.
    if (hit == std::string::npos) return text + "# '" + from + "' is not in record " + std::to_string(number) + "\n";
    block.replace(hit, from.size(), to);
    return text.substr(0, at) + block + text.substr(end);
}

// Form3's Button1 is the 34th record; its entries are Left, Top, Width, Height, Caption, TabOrder.
TEdit Button1(const std::string& from, const std::string& to) {
    // Captures by copy, since the edit is kept in a table and called long after the arguments of
    // Button1 are gone.
    return [=](const std::string& text) { return InRecord(text, 34, from, to); };
}
TEdit Same() {
    return [](const std::string& text) { return text; };
}

// Each test starts from the bytes of one real Save. A side of a merge is then baseText with an
// edit made in it, built back into bytes and written under a name of its own, so what the sides
// differ in is what the edit says.
class MergeTest : public ProgramTest {
protected:
    // The form has to be open before its Save button can be pressed, and the Save has to be done
    // before the file is read. A file that does not decode fails here, and googletest then skips
    // the body of the test.
    void SetUp() override {
        ProgramTest::SetUp();
        RunButton2Click();
        Click(*ComponentChangeForm->btnSave);
        base = ReadFile(LayoutFile());
        TDecodedFile decoded = DecodeRecords(base.data(), base.size());
        ASSERT_FALSE(decoded.Failure);
        baseText = LayoutText(decoded);
    }
    std::string Path(const std::string& name) const { return Folder() + "/" + name; }
    // Returns the path so that a call can stand where an argument of the tool is made. Putting the
    // same name again gives the same path, so paths kept from before stay good for the new
    // content.
    std::string Put(const std::string& name, const RecordBytes& bytes) const {
        WriteFile(Path(name), bytes);
        return Path(name);
    }
    RecordBytes base;
    std::string baseText;
};

// One row of the table: what each side does to the base's text, the options of the merge, and what
// has to come of it.
struct MergeCase {
    const char* Name;
    TEdit Ours, Theirs;
    std::vector<std::string> Options;
    // 0 when a merged file is written, even if --ours or --theirs had to settle a conflict; 1 when
    // a conflict stays open.
    int Status;
    std::string Out;  // the conflict lines
    TEdit Merged;     // the merged file's text from the base's; null when nothing is written
};

// Shared by the table and the git test, so the line seen through git is held to the same words as
// the one the tool prints when run directly.
const std::string kConflict = "Form3.Button1.Left: base 240, ours 241, theirs 250\n";

TEST_F(MergeTest, ATableOfThreeWayCases) {
    // Columns: name, ours, theirs, options, status, output, merged text. In the row where both
    // sides make the same change, 241 and i32:241 count as one value, so there is no conflict, and
    // the spelling of ours is what the merged file must be built from.
    const std::vector<MergeCase> cases{
        {"a change on our side only", Button1("Left = 240", "Left = 241"), Same(), {}, 0, "",
         Button1("Left = 240", "Left = 241")},
        {"a change on their side only", Same(), Button1("Left = 240", "Left = 250"), {}, 0, "",
         Button1("Left = 240", "Left = 250")},
        {"changes to two entries of one record", Button1("Left = 240", "Left = 241"), Button1("Top = 224", "Top = 230"),
         {}, 0, "",
         [](const std::string& t) { return Button1("Top = 224", "Top = 230")(Button1("Left = 240", "Left = 241")(t)); }},
        {"the same change on both sides, taken once in our form", Button1("Left = 240", "Left = i32:241"),
         Button1("Left = 240", "Left = 241"), {}, 0, "", Button1("Left = 240", "Left = i32:241")},
        {"different changes to one entry", Button1("Left = 240", "Left = 241"), Button1("Left = 240", "Left = 250"), {},
         1, kConflict, nullptr},
        {"a conflict that ours wins", Button1("Left = 240", "Left = 241"), Button1("Left = 240", "Left = 250"),
         {"--ours"}, 0, "Form3.Button1.Left: base 240, ours 241, theirs 250; took ours\n",
         Button1("Left = 240", "Left = 241")},
        {"a conflict that theirs wins", Button1("Left = 240", "Left = 241"), Button1("Left = 240", "Left = 250"),
         {"--theirs"}, 0, "Form3.Button1.Left: base 240, ours 241, theirs 250; took theirs\n",
         Button1("Left = 240", "Left = 250")},
        {"an entry added on their side stands where theirs has it", Button1("Left = 240", "Left = 241"),
         Button1("  TabOrder = 1", "  Font.Style = [fsItalic]\n  TabOrder = 1"), {}, 0, "",
         [](const std::string& t) {
             // The inner edit is ours and the outer one theirs. Font.Style is not in the base or
             // in ours, so its place just before TabOrder can come from theirs alone.
             return Button1("  TabOrder = 1", "  Font.Style = [fsItalic]\n  TabOrder = 1")(
                 Button1("Left = 240", "Left = 241")(t));
         }},
        {"an entry left out on one side and changed on the other", Button1("  Caption = \"Button1\"\n", ""),
         Button1("\"Button1\"", "\"Go\""), {}, 1, "Form3.Button1.Caption: base \"Button1\", ours (none), theirs \"Go\"\n",
         nullptr},
        {"conflicts in two windows, one line each",
         [](const std::string& t) { return InRecord(Button1("Left = 240", "Left = 241")(t), 1, "Left = 20", "Left = 21"); },
         [](const std::string& t) { return InRecord(Button1("Left = 240", "Left = 250")(t), 1, "Left = 20", "Left = 22"); },
         {}, 1, "Form1.Label1.Left: base 20, ours 21, theirs 22\n" + kConflict, nullptr},
    };
    // The three inputs are written anew for each row, so no row depends on the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The base goes in as the bytes Save wrote, while both sides go through Built, even a side
        // that changes nothing. A row with Same() on one side therefore also needs Built to give
        // back what Save wrote, or that side would seem changed.
        const std::string b = Put("base.cs", base), o = Put("ours.cs", Built(c.Ours(baseText))),
                          t = Put("theirs.cs", Built(c.Theirs(baseText))), out = Path("out.cs");
        // Takes away the result of the row before. Otherwise a conflict row, which expects no
        // file, would find the one an earlier row had written.
        QFile::remove(QString::fromStdString(out));
        std::vector<std::string> args{"merge", b, o, t, "-o", out};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        TProcessRun r = Tool(args);
        EXPECT_EQ(r.Exit, c.Status) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
        // Conflicts are results and go to standard output; standard error stays empty with status
        // 1 too.
        EXPECT_EQ(r.Err, "");
        // A row given nullptr holds an empty std::function, which tests as false, so the row
        // checks that no file was made.
        if (c.Merged) EXPECT_EQ(ReadFile(out), Built(c.Merged(baseText)));
        else EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
}

// Ours and base are the same good file and only theirs is bad, so the message has to name theirs.
// The result is to go over ours, as in the git setup, which shows that a refusal leaves that file
// as it was.
TEST_F(MergeTest, AFileThatLoadWouldRefuseStopsTheMergeAsCheckTellsIt) {
    const std::string b = Put("base.cs", base), o = Put("ours.cs", base);
    // The record of Form3's Button1 made a label's: Load refuses a record whose class is not its control's.
    const std::string relabeled = InRecord(baseText, 34, ": TButton Button1\n", ": TLabel Button1\n");
    // 13 is the length of "record 34 at ", so the substring starts at the offset, and stoul stops
    // at the first character that is no digit.
    const size_t offset34 = std::stoul(baseText.substr(baseText.find("record 34 at ") + 13));
    // Here the second 34 counts bytes, not records: the file ends 34 bytes into the record, and
    // the expected message puts the break at Button1.Top.
    RecordBytes cut(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(offset34 + 34));
    struct Row {
        const char* Name;
        RecordBytes Theirs;
        std::string Out;
    };
    const std::vector<Row> rows{
        {"a record whose class differs", Built(relabeled),
         Path("theirs.cs") + ": Load would refuse it: record 34 at offset " + std::to_string(offset34) +
             ": Record 34 of the layout file is TLabel Button1, but the control in its place is TButton Button1.\n"},
        {"a damaged file", cut,
         Path("theirs.cs") + ": Load would refuse it: record 34 at offset " + std::to_string(offset34) +
             ": Error reading Button1.Top: Stream read error.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string t = Put("theirs.cs", row.Theirs);
        TProcessRun r = Tool({"merge", b, o, t, "-o", o});
        EXPECT_EQ(r.Exit, 1) << r.Err;
        EXPECT_EQ(r.Out, row.Out);
        EXPECT_EQ(ReadFile(o), base);
        TProcessRun json = Tool({"merge", b, o, t, "-o", o, "--json"});
        EXPECT_EQ(json.Exit, 1);
        // rfind with position 0 can match at the start alone, so this compares the beginning of
        // the line and leaves the wording of the message open.
        EXPECT_EQ(json.Out.rfind("{\"file\":\"" + t + "\",\"refused\":{\"record\":34,\"offset\":" +
                                     std::to_string(offset34) + ",\"message\":\"",
                                 0),
                  0u)
            << json.Out;
    }
}

// Bytes behind the last control's record belong to no entry, so they are merged as one piece:
// taken from the side that changed them, or a conflict of their own when both sides did.
TEST_F(MergeTest, RecordsAfterTheLastControlAreMergedWholeAndTheJsonListsTheConflicts) {
    RecordBytes longer = base;
    // The first 40 bytes of the base serve as the tail; the base itself has nothing there.
    longer.insert(longer.end(), base.begin(), base.begin() + 40);
    const std::string b = Put("base.cs", base), o = Put("ours.cs", longer), out = Path("out.cs");
    const std::string t = Put("theirs.cs", Built(Button1("Left = 240", "Left = 250")(baseText)));
    TProcessRun r = Tool({"merge", b, o, t, "-o", out});
    EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
    // Ours brought the tail and theirs the new Left, so the result has to hold both.
    RecordBytes expected = Built(Button1("Left = 240", "Left = 250")(baseText));
    expected.insert(expected.end(), base.begin(), base.begin() + 40);
    EXPECT_EQ(ReadFile(out), expected);

    // Both sides changed what follows the last control's record, and Button1's Left.
    RecordBytes other = Built(Button1("Left = 240", "Left = 250")(baseText));
    // Three bytes against the 40 of ours: two different tails where the base has none. The
    // conflict therefore gives null for the base and only the lengths of the two sides.
    other.insert(other.end(), {1, 2, 3});
    RecordBytes ours = Built(Button1("Left = 240", "Left = 241")(baseText));
    ours.insert(ours.end(), base.begin(), base.begin() + 40);
    // The paths in `o` and `t` now lead to the new content, so the calls below can use them again.
    Put("ours.cs", ours);
    Put("theirs.cs", other);
    r = Tool({"merge", b, o, t, "-o", out, "--json"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out,
              "{\"path\":\"Form3.Button1.Left\",\"base\":{\"kind\":\"integer\",\"code\":3,\"value\":240},"
              "\"ours\":{\"kind\":\"integer\",\"code\":3,\"value\":241},"
              "\"theirs\":{\"kind\":\"integer\",\"code\":3,\"value\":250},\"resolved\":null}\n"
              "{\"path\":\"(after the last control's record)\",\"base\":null,\"ours\":\"40 bytes\",\"theirs\":\"3 bytes\","
              "\"resolved\":null}\n");
    // Theirs wins both conflicts, and outside them ours equals the base, so the result is theirs
    // byte for byte.
    r = Tool({"merge", b, o, t, "-o", out, "--theirs"});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(ReadFile(out), other);
}

TEST_F(MergeTest, UsageErrorsWriteNothing) {
    const std::string b = Put("base.cs", base);
    // In turn: one input too few, no -o, both ways of settling at once, and an input that does not
    // exist. Status 2 sets these apart from the 1 of a conflict or a refused file.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"merge", b, b, "-o", Path("out.cs")},
             {"merge", b, b, b},
             {"merge", b, b, b, "-o", Path("out.cs"), "--ours", "--theirs"},
             {"merge", b, b, Path("missing.cs"), "-o", Path("out.cs")},
         }) {
        TProcessRun r = Tool(args);
        EXPECT_EQ(r.Exit, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err.rfind("morvane-layout: ", 0), 0u) << r.Err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.cs"))));
    }
}

// git in a repository of its own, with no configuration of the machine's or the user's.
class GitRepository {
public:
    // HOME is the repository's folder, so git looks for ~/.gitconfig there, and
    // GIT_CONFIG_NOSYSTEM turns off the system-wide file. The names and addresses are needed
    // because git will not commit without an identity, and LC_ALL=C keeps words such as CONFLICT
    // untranslated for the checks.
    explicit GitRepository(const std::string& folder) : folder_(folder) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("HOME", QString::fromStdString(folder));
        env_.insert("GIT_CONFIG_NOSYSTEM", "1");
        env_.insert("GIT_AUTHOR_NAME", "Test");
        env_.insert("GIT_AUTHOR_EMAIL", "test@example.invalid");
        env_.insert("GIT_COMMITTER_NAME", "Test");
        env_.insert("GIT_COMMITTER_EMAIL", "test@example.invalid");
        env_.insert("GIT_PAGER", "cat");
        env_.insert("LC_ALL", "C");
    }
    // Hands back the whole run without judging it, for commands that are meant to fail. The empty
    // standard input keeps git from waiting for an answer.
    TProcessRun Git(const std::vector<std::string>& args) const {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.setWorkingDirectory(QString::fromStdString(folder_));
        process.setStandardInputFile(QProcess::nullDevice());
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        return RunToEnd(process, "git", list, 120000);
    }
    // Runs git and expects it to succeed.
    std::string Ok(const std::vector<std::string>& args) const {
        TProcessRun r = Git(args);
        // An EXPECT, not an ASSERT: the function returns a value, which a fatal assertion does not
        // allow, so the test goes on after a failed command.
        EXPECT_EQ(r.Exit, 0) << "git " << args[0] << ": " << r.Out << r.Err;
        return r.Out;
    }

private:
    std::string folder_;
    QProcessEnvironment env_;
};

TEST_F(MergeTest, GitMergesAndDiffsTheLayoutFileThroughTheTool) {
    const std::string repo = Path("repo");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(repo)));
    GitRepository git(repo);
    const std::string tool = MORVANE_LAYOUT_TOOL;
    // As the README sets it up.
    git.Ok({"init", "-q", "-b", "main"});
    git.Ok({"config", "merge.morvane.name", "Morvane layout file"});
    // Git puts the files of base, ours and theirs in place of %O, %A and %B and reads the result
    // from %A, which is why -o names it. A status other than 0 tells git of a conflict. The quotes
    // keep a path with spaces whole, since git runs the line through a shell.
    git.Ok({"config", "merge.morvane.driver", "'" + tool + "' merge %O %A %B -o %A"});
    // Git adds the name of the file to this command and compares what it prints.
    git.Ok({"config", "diff.morvane.textconv", "'" + tool + "' dump"});
    // The word after each = has to match the middle part of the configuration keys above; it ties
    // the file to the driver and the converter.
    const std::string attributes = "ComStyle.cs merge=morvane diff=morvane\n";
    WriteFile(repo + "/.gitattributes", RecordBytes(attributes.begin(), attributes.end()));
    const std::string file = repo + "/ComStyle.cs";
    WriteFile(file, base);
    git.Ok({"add", ".gitattributes", "ComStyle.cs"});
    git.Ok({"commit", "-q", "-m", "base"});

    // Both "moved" and "lower" start from main, so the first commit is the base of their merge and
    // each side has changed one entry.
    git.Ok({"checkout", "-q", "-b", "moved"});
    WriteFile(file, Built(Button1("Left = 240", "Left = 241")(baseText)));
    git.Ok({"commit", "-q", "-am", "Button1 moved"});
    git.Ok({"checkout", "-q", "-b", "lower", "main"});
    WriteFile(file, Built(Button1("Top = 224", "Top = 230")(baseText)));
    git.Ok({"commit", "-q", "-am", "Button1 lower"});

    // The diff as text: the dump's lines of the entry that changed.
    std::string diff = git.Ok({"diff", "main", "lower", "--", "ComStyle.cs"});
    EXPECT_NE(diff.find("\n-  Top = 224\n+  Top = 230\n"), std::string::npos) << diff;
    EXPECT_EQ(diff.find("Binary files"), std::string::npos) << diff;

    // Two changes to different entries: merged without a conflict.
    git.Ok({"checkout", "-q", "moved"});
    // --no-edit takes the message git proposes, so no editor is opened for the merge commit.
    git.Ok({"merge", "-q", "--no-edit", "lower"});
    EXPECT_EQ(ReadFile(file),
              Built(Button1("Top = 224", "Top = 230")(Button1("Left = 240", "Left = 241")(baseText))));

    // Two changes to one entry: a conflict told as text, and ours left as it was.
    git.Ok({"checkout", "-q", "-b", "further", "main"});
    // This branch also starts at main, not at the merged "moved", so the base of the next merge
    // still has Left at 240, against 241 and 250: the numbers in kConflict.
    WriteFile(file, Built(Button1("Left = 240", "Left = 250")(baseText)));
    git.Ok({"commit", "-q", "-am", "Button1 further"});
    git.Ok({"checkout", "-q", "moved"});
    const RecordBytes before = ReadFile(file);
    // Called through Git, since Ok would count the expected failure against the test.
    TProcessRun merge = git.Git({"merge", "--no-edit", "further"});
    EXPECT_NE(merge.Exit, 0);
    EXPECT_NE(merge.Out.find(kConflict), std::string::npos) << merge.Out << merge.Err;
    EXPECT_NE(merge.Out.find("CONFLICT"), std::string::npos) << merge.Out;
    // With the conflict open the tool writes nothing to %A, so git finds our version there, with
    // no conflict markers put into the binary file.
    EXPECT_EQ(ReadFile(file), before);
    // The filter U lists unmerged paths: git itself holds the file for conflicted, although its
    // content is simply ours.
    EXPECT_EQ(git.Ok({"diff", "--name-only", "--diff-filter=U"}), "ComStyle.cs\n");
}

}  // namespace
