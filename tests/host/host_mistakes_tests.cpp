// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Mistakes on the command line and in the files around a run: each is one line on standard
// error and an exit status, said before any window opens or any output is made, and nothing
// the user had is truncated, replaced or deleted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "driver/options.h"
#include "host/host_options.h"
#include "support/run_helpers.h"
#include "support/test_archive.h"
#include "support/tiny_font.h"

namespace hollomer {
namespace {

// Feeds mistaken command lines, archives and output paths to the program and compares its exit
// status and standard error with expected text. Parsing is tested by calling parse_command_line
// and read_demo_word directly; whole runs go through run_capturing in a temporary directory; the
// built executable is started by a shell or by fork where the current directory or a signal
// matters. A run test first puts files in place, then runs, then looks at which files were kept,
// made or left as .part. In these runs status 2 goes with options and keys, and 1 with archives
// and outputs.
struct Outcome {
    int status = 0;
    // Holds the whole capture, so a test that compares it for equality also fails on one extra
    // line or a lost newline.
    std::string err;
};

// Wraps one run in googletest's stderr capture. A capture cannot be nested inside another, so each
// one started here must be ended here, and no test may start its own around this call.
Outcome run_capturing(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStderr();
    Outcome run;
    run.status = testing::run_hollomer(args);
    // Ends the capture and gives standard error back; until then a failure message printed there
    // would land in the captured text.
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

// The smallest archive these tests play: a single font entry. Its data starts at offset 29 and
// runs to the end of the file, so cutting any bytes off the end damages that entry.
std::vector<uint8_t> tiny_archive() { return testing::build_archive({{"DEMOFONT.BMF", testing::tiny_font_entry()}}); }

TEST(HostMistakes, UnknownHostOptionsAreRefusedWithTheClosestOneSuggested) {
    struct Case {
        const char* word;
        const char* error;
    };
    // A word with a value is looked up by the part before '=': '--wave=x.wav' is reported as
    // '--wave'. The last two rows have nothing close enough to suggest, so their line ends after
    // the name.
    const Case cases[] = {
        {"--fullscren", "unknown option '--fullscren' (did you mean '--fullscreen'?)"},
        {"--wave=x.wav", "unknown option '--wave' (did you mean '--wav'?)"},
        {"--soundfnt=a.sf2", "unknown option '--soundfnt' (did you mean '--soundfont'?)"},
        {"--headles", "unknown option '--headles' (did you mean '--headless'?)"},
        {"--frame=f.log", "unknown option '--frame' (did you mean '--frame-log'?)"},
        {"--xyzzy", "unknown option '--xyzzy'"},
        {"--", "unknown option '--'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const char* argv[] = {"hollomer", "-noconfig", c.word};
        const ParsedCommandLine parsed = parse_command_line(3, argv);
        // Stops the case here if the count is wrong, because indexing an empty error list on the
        // next line would be undefined.
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0], c.error);
        EXPECT_EQ(parsed.tail, "-noconfig");   // never the demo's
    }
}

// An option's value may also be the next word, as GNU programs take it (and as bash completion
// offers it); a next word that is a demo option or another host option is no value.
TEST(HostMistakes, AValueMayBeTheNextWord) {
    // Each case needs at least two words, since the trace below reads words[0] and words[1].
    struct Case {
        std::vector<const char*> words;
        std::string error;     // "" for none
        std::string tail;
    };
    // A value that is taken is used up even when it is bad: '500' is refused and the tail stays
    // empty. A word that is no value keeps its own meaning: after '--wav', '-noconfig' still
    // reaches the tail, and after '--frame-log', '--headless' causes no second error.
    const Case cases[] = {
        {{"--volume", "50", "-noconfig"}, "", "-noconfig"},
        {{"--start", "plasma_greetings"}, "", ""},
        {{"--keys", "enter,esc", "-sb"}, "", "-sb"},
        {{"--volume", "500"}, "--volume: bad value '500' (0..100)", ""},
        {{"--wav", "-noconfig"}, "--wav needs a value (FILE)", "-noconfig"},
        {{"--frame-log", "--headless"}, "--frame-log needs a value (FILE)", ""},
        {{"--dir", "/tmp", "-noconfig"}, "", "-noconfig"},
        {{"-noconfig", "--volume"}, "--volume needs a value (0..100)", "-noconfig"},
    };
    for (const Case& c : cases) {
        // The program's name takes the first place as in a real argv, so the case's words start at
        // index 1 and the count passed on includes it.
        std::vector<const char*> argv = {"hollomer"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(std::string(c.words[0]) + " " + c.words[1]);
        const ParsedCommandLine parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
        if (c.error.empty()) {
            // The streamed errors[0] is evaluated only when the expectation fails, that is when
            // the list has an entry, so it never indexes an empty list.
            EXPECT_TRUE(parsed.errors.empty()) << parsed.errors[0];
        } else {
            ASSERT_EQ(parsed.errors.size(), 1u);
            EXPECT_EQ(parsed.errors[0], c.error);
        }
        EXPECT_EQ(parsed.tail, c.tail);
    }
    // Checks that the separate words end up as the options' values, which the table above does not
    // look at: volume becomes the number 50, and the scene name is accepted in capitals.
    const char* argv[] = {"hollomer", "--volume", "50", "--start", "PLASMA_GREETINGS", "--keys", "enter"};
    const ParsedCommandLine parsed = parse_command_line(7, argv);
    EXPECT_EQ(parsed.host.volume, 50);
    EXPECT_TRUE(parsed.host.start.has_value());
    EXPECT_EQ(parsed.host.keys, "enter");
}

// --start and --keys values that cannot be played: one line, with the name that was meant
// and the names there are, and status 2 as for any other bad option.
TEST(HostMistakes, StartAndKeyValuesAreRefusedWithWhatTheyCouldBe) {
    // Each refused scene name must be followed by this full list in this order, so adding,
    // renaming or moving a scene means changing the text here too.
    const std::string scenes =
        "the scenes: intro_credits, space_poem, vector_balls, fire_bands, rotating_floor, plasma_greetings, "
        "flag_memorial, end_screen; or seconds (e.g. 146.9)";
    const std::string key_names =
        "the key names: up down left right home end pgup pgdn insert delete f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 enter esc "
        "space tab backspace comma pause, or any single character";
    struct Case {
        const char* word;
        std::string error;    // "" for none
    };
    // A suggestion comes from a near spelling or from the start of a name: 'flag' leads to
    // flag_memorial, but 'credits', the end of intro_credits, leads to nothing. '1e3' and '-5' are
    // answered as times, not as scene names. In a key list only the bad key is named, without its
    // '@300', and case is ignored for key names and scenes alike.
    const Case cases[] = {
        {"--start=plasma_greeting", "--start: bad value 'plasma_greeting': no scene has that name (did you mean "
                                    "'plasma_greetings'?); " + scenes},
        {"--start=flag", "--start: bad value 'flag': no scene has that name (did you mean 'flag_memorial'?); " + scenes},
        {"--start=credits", "--start: bad value 'credits': no scene has that name; " + scenes},
        {"--start=PLASMA_GREETINGS", ""},
        {"--start=End_Screen", ""},
        {"--start=1e3", "--start: bad value '1e3': a time is seconds since the program started, at most a day (e.g. 146.9)"},
        {"--start=-5", "--start: bad value '-5': a time is seconds since the program started, at most a day (e.g. 146.9)"},
        {"--keys=return", "--keys: unknown key 'return' (did you mean 'enter'?); " + key_names},
        {"--keys=down,entr", "--keys: unknown key 'entr' (did you mean 'enter'?); " + key_names},
        {"--keys=pageup@300", "--keys: unknown key 'pageup' (did you mean 'pgup'?); " + key_names},
        {"--keys=xyzzy", "--keys: unknown key 'xyzzy'; " + key_names},
        {"--keys=esc@x", "--keys: bad retrace number in 'esc@x' (key@N, N a retrace)"},
        {"--keys=ESC,Enter,t,h,?", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const char* argv[] = {"hollomer", c.word};
        const ParsedCommandLine parsed = parse_command_line(2, argv);
        if (c.error.empty()) {
            EXPECT_TRUE(parsed.errors.empty());
            continue;
        }
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0], c.error);
    }
}

// A time past the demo's end is refused before anything opens, with how long the demo is; the
// length follows the options (here the retrace waits), and a time within the length as it is
// said is the last retrace.
TEST(HostMistakes, AStartPastTheEndIsRefusedWithTheDemosLength) {
    // The lengths in the table belong to the built archive; the tiny one would give others, so
    // there is nothing to compare without it.
    if (!testing::path_exists(HOLLOMER_BUILD_DIR "/HOLLOMER.BIN")) GTEST_SKIP() << "the demo's archive is not built";
    testing::TempDir dir;
    const std::string log = dir.file("frames.log");
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string err;
    };
    // 190.3 is accepted and 190.31 refused, so the limit is the length as printed, with one
    // decimal. Without -noconfig, and with enter as the only key, the demo is 11.4 s longer (201.7
    // against 190.3), and with -vsync0 it shrinks to 11.2 s, which makes even 12 too late.
    const Case cases[] = {
        {{"-noconfig", "--start=999"}, 2, "hollomer: --start=999 is past the end: the demo is 190.3 s long\n"},
        {{"-noconfig", "--start=190.31"}, 2, "hollomer: --start=190.31 is past the end: the demo is 190.3 s long\n"},
        {{"-noconfig", "-vsync0", "--start=12"}, 2, "hollomer: --start=12 is past the end: the demo is 11.2 s long\n"},
        {{"--keys=enter", "--start=202"}, 2, "hollomer: --start=202 is past the end: the demo is 201.7 s long\n"},
        {{"-noconfig", "--start=190.3"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--dir=" HOLLOMER_BUILD_DIR, "-nosound", "--frame-log=" + log};
        args.insert(args.end(), c.words.begin(), c.words.end());
        // Names the case by its --start word, which works because each case puts that word last.
        SCOPED_TRACE(args.back());
        const Outcome run = run_capturing(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // The frame log exists exactly when the run was accepted; a refusal must come before the
        // log is made.
        EXPECT_EQ(testing::path_exists(log), c.status == 0);
        if (c.status == 0) {
            // The log opens with retrace 13337, so a start at 190.3 s begins at the demo's last
            // retrace and not one before it.
            EXPECT_EQ(testing::read_text_file(log).substr(0, 6), "13337 ");
        }
        // The directory is shared by all cases, so a log left by an accepted one would make a
        // refused case after it look as if it had written a file.
        std::remove(log.c_str());
    }
}

// Retraces count from 1: a screenshot at 0 could never be taken, so it is a mistake in the
// command line, not a file that the run fails to write at its end. A screenshot is a PNG: a
// name with another ending would mislead.
TEST(HostMistakes, ScreenshotRetracesThatCannotComeAreBadValues) {
    // The rows cover a retrace of zero, below zero and not a number, then an empty name, no
    // retrace at all, another ending, and an ending with no name before it.
    for (const char* word : {"--screenshot=0:a.png", "--screenshot=-1:a.png", "--screenshot=x:a.png",
                             "--screenshot=5:", "--screenshot=a.png", "--screenshot=100:shot.jpg", "--screenshot=5:.png"}) {
        SCOPED_TRACE(word);
        const char* argv[] = {"hollomer", word};
        const ParsedCommandLine parsed = parse_command_line(2, argv);
        ASSERT_EQ(parsed.errors.size(), 1u);
        // The 13 skips '--screenshot=', so the message must quote the value just as it was given:
        // '--screenshot=5:' yields '5:'.
        EXPECT_EQ(parsed.errors[0], "--screenshot: bad value '" + std::string(word + 13) + "' (N:FILE.png)");
    }
    // The option may be given more than once, and the ending is accepted in capitals.
    const char* argv[] = {"hollomer", "--screenshot=1:a.png", "--screenshot=2:B.PNG"};
    EXPECT_TRUE(parse_command_line(3, argv).errors.empty());
}

// A word is either known, or not known with the part the demo still finds in it. '-sb:220' is
// known, while '-sb:2201' is not but has '-sb' in it; '-headless' is not known yet is read as
// '-h'. A known word leaves the found part empty. '-vsync' with no digit is known only when more
// words follow it.
TEST(HostMistakes, DemoWordsAreReadAsTheDemoReadsThem) {
    struct Case {
        const char* word;
        bool more_words_follow;
        bool known;
        const char* found;
    };
    const Case cases[] = {
        {"-nosound", false, true, ""},   {"/NOCONFIG", false, true, ""},  {"-sb:220", false, true, ""},
        {"-mpu401:33A", false, true, ""}, {"-vsync3", false, true, ""},   {"-vsync", true, true, ""},
        {"?", false, true, ""},          {"-adlib", false, true, ""},     {"-oldsch00l", false, true, ""},
        {"-nosnd", false, false, ""},    {"-vsync5", false, false, "-vsync"}, {"-vsync", false, false, "-vsync"},
        {"-sb:zz", false, false, "-sb"}, {"-sb:2201", false, false, "-sb"}, {"-hello", false, false, "-h"},
        {"-nosoundx", false, false, "-nosound"}, {"-headless", false, false, "-h"}, {"adlib", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const DemoWordReading reading = read_demo_word(c.word, c.more_words_follow);
        EXPECT_EQ(reading.known, c.known);
        EXPECT_EQ(reading.found, c.found);
    }
}

TEST(HostMistakes, UnrecognisedDemoWordsAreSaidAndPassedOn) {
    testing::TempDir dir;
    // The tiny archive is enough here because the run must really go ahead: these words are
    // complained about but do not stop it.
    dir.write("HOLLOMER.BIN", tiny_archive());
    const std::string log = dir.file("frames.log");
    // (--midi=none: no line about a soundfont, whatever this machine has)
    const Outcome run = run_capturing({"--headless", "--midi=none", "--dir=" + dir.path(), "--frame-log=" + log, "-noconfig", "-nosnd",
                                   "-vsync5", "-window", "-mpu401:240"});
    // Status 0 with four lines on standard error: they are notices, not refusals. They come in the
    // order of the words, and '-noconfig', which the demo knows, gets none.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "hollomer: the demo ignores '-nosnd'\n"
              "hollomer: the demo does not know '-vsync5'; it reads the '-vsync' in it\n"
              "hollomer: the demo ignores '-window' (did you mean '--window'?)\n"
              "hollomer: nothing answers at 240, so the MIDI music is silent (the emulated MPU-401 is at 330; "
              "--mpu-base=240 moves it)\n");
    // The last scene in the log shows that the run went on to the end in spite of the notices.
    EXPECT_NE(testing::read_text_file(log).find("scene end_screen "), std::string::npos);
}

// Each kind of archive that cannot be played is said in its line before a window would open
// (--window fails in the tests, so its line would come first otherwise), named as the user gave
// it (--dir's HOLLOMER.BIN, or --archive's file), and nothing is left behind or taken away. A
// missing HOLLOMER.BIN is followed by where it was looked for.
TEST(HostMistakes, ArchivesThatCannotBePlayedAreNamedBeforeAWindowOpens) {
    std::vector<uint8_t> cut = tiny_archive();
    // The full size is kept before the cut because the expected message needs it. The entry claims
    // full - 29 bytes at offset 29, while the file now ends at full - 10, so ten bytes are
    // lacking.
    const size_t full = cut.size();
    cut.resize(full - 10);
    struct Case {
        const char* what;
        std::function<void(const testing::TempDir&)> make;
        std::string line;             // NAME for the archive's name
        bool archive_left;
    };
    // The first lambda holds cut by reference, so cut must outlive this table and stay unchanged
    // while the cases run.
    const Case cases[] = {
        {"damaged", [&](const testing::TempDir& d) { d.write("HOLLOMER.BIN", cut); },
         "NAME is damaged: entry DEMOFONT.BMF is truncated (" + std::to_string(full - 29) +
             " bytes at offset 29, file has " + std::to_string(full - 10) + ")",
         true},
        {"empty", [](const testing::TempDir& d) { d.write("HOLLOMER.BIN", {}); }, "NAME is empty", true},
        {"a directory", [](const testing::TempDir& d) { ::mkdir(d.file("HOLLOMER.BIN").c_str(), 0755); },
         "NAME cannot be read: it is a directory", true},
        {"missing", [](const testing::TempDir&) {}, "Cannot find NAME", false},
    };
    for (const auto& c : cases) {
        // Each archive is tried both ways because the message names it differently: plain
        // HOLLOMER.BIN for --dir, the full path for --archive.
        for (const bool by_file : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (by_file ? " --archive" : " --dir"));
            testing::TempDir dir;
            c.make(dir);
            const std::string log = dir.file("frames.log");
            const std::string place = by_file ? "--archive=" + dir.file("HOLLOMER.BIN") : "--dir=" + dir.path();
            const Outcome run = run_capturing({"--window", place, "--frame-log=" + log, "-noconfig"});
            EXPECT_EQ(run.status, 1);
            std::string expected = "hollomer: " + c.line + "\n";
            // Each line in the table must contain NAME: find would otherwise return npos and
            // replace would throw.
            expected.replace(expected.find("NAME"), 4, by_file ? dir.file("HOLLOMER.BIN") : "HOLLOMER.BIN");
            // The second line is expected only where a search found nothing. An archive named by
            // --archive was not searched for, and one that is there but cannot be played was
            // found.
            if (!by_file && !c.archive_left)
                expected += "hollomer: looked only in " + dir.path() +
                            ", as --dir asked; --archive=FILE plays an archive file of any name\n";
            EXPECT_EQ(run.err, expected);
            // Checks both directions: a bad archive is not removed, and one that was not there is
            // not created.
            EXPECT_EQ(testing::path_exists(dir.file("HOLLOMER.BIN")), c.archive_left);
            EXPECT_FALSE(testing::path_exists(log));
            EXPECT_FALSE(testing::path_exists(log + ".part"));
        }
    }
}

// Run from a folder without the archive, the program says every place it looked in, the
// current directory first, and the two options that name another.
TEST(HostMistakes, AMissingArchiveSaysWhereItWasLookedFor) {
    testing::TempDir elsewhere;
    // Goes through a shell to get another current directory without changing that of the test
    // process. 2>&1 brings the messages into the output, and echo adds the exit status as the last
    // line.
    const std::string out = testing::command_output("cd '" + elsewhere.path() + "' && '" HOLLOMER_BUILD_DIR
                                                    "/hollomer' --headless -noconfig 2>&1; echo \"status $?\"");
    const std::string first = "hollomer: Cannot find HOLLOMER.BIN\nhollomer: looked in the current directory (" +
                              elsewhere.path() + "), ";
    // rfind with position 0 can match only at the start, so nothing may be printed before this
    // text.
    EXPECT_EQ(out.rfind(first, 0), 0u) << out;
    EXPECT_NE(out.find(" and " HOLLOMER_DATA_DIR "; --dir=DIR plays the HOLLOMER.BIN in DIR, --archive=FILE an "
                       "archive file of any name\nstatus 1\n"),
              std::string::npos)
        << out;
    // Three newlines are the error, the places looked in and the echoed status, so the list of
    // places must stay on one line however many there are.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

// What stands at an output's name, and what a refused run must leave there.
struct Existing {
    // Used only in the trace that names a failing case; the path comes from make and the expected
    // message from reason.
    const char* what;
    std::function<std::string(const testing::TempDir&)> make;   // the path to give
    // The end of the expected line, after 'cannot write PATH: '.
    const char* reason;
};

// Makes a file that the user already had. Its contents are 'old', which the tests look for
// afterwards, and the path is returned so that a case can hand it straight on. The mode is set
// after writing, as a mode of 0444 could keep the contents from being written, and chmod sets it
// exactly, whatever the umask.
std::string with_contents(const testing::TempDir& d, const char* name, mode_t mode) {
    d.write(name, {'o', 'l', 'd'});
    ::chmod(d.file(name).c_str(), mode);
    return d.file(name);
}

// The table is built once and lives until the program ends, so returning a reference is fine.
// Nothing is made on disk until a case's make is called with its own directory. The names end in
// .png wherever the path can be chosen freely, so that the same cases serve --screenshot.
const std::vector<Existing>& refused_outputs() {
    static const std::vector<Existing> cases = {
        {"a device", [](const testing::TempDir&) { return std::string("/dev/null"); }, "it is a device"},
        {"a link to a device",
         [](const testing::TempDir& d) {
             ::symlink("/dev/zero", d.file("link.png").c_str());
             // Returns the link and not its target, since the refusal must name the path as it was
             // given while its reason comes from what the link leads to.
             return d.file("link.png");
         },
         "it is a device"},
        {"a directory",
         [](const testing::TempDir& d) {
             ::mkdir(d.file("sub.png").c_str(), 0755);
             return d.file("sub.png");
         },
         "it is a directory"},
        {"a FIFO",
         [](const testing::TempDir& d) {
             ::mkfifo(d.file("fifo.png").c_str(), 0644);
             // Opening a FIFO to write waits until someone reads it, so a run that tried it
             // instead of looking first would hang this test.
             return d.file("fifo.png");
         },
         "it is a FIFO"},
        {"a read-only file", [](const testing::TempDir& d) { return with_contents(d, "kept.png", 0444); },
         "it is read-only"},
        {"a link to nothing",
         [](const testing::TempDir& d) {
             ::symlink(d.file("gone").c_str(), d.file("dangling.png").c_str());
             // The target 'gone' is never created, which is what makes the link lead to nothing.
             return d.file("dangling.png");
         },
         "it is a symbolic link to a file that does not exist"},
        {"in a missing directory", [](const testing::TempDir& d) { return d.file("none/out.png"); },
         "its directory does not exist"},
        {"in a directory that takes no files", [](const testing::TempDir&) { return std::string("/proc/out.bin"); },
         "its directory /proc takes no new files"},
    };
    return cases;
}

TEST(HostMistakes, OutputsThatWouldDestroySomethingAreRefusedBeforeTheRun) {
    struct stat null_before {};
    // Remembers which device /dev/null is. With enough rights a run could put an ordinary file in
    // its place, and the comparison at the end of the test would notice.
    ASSERT_EQ(::stat("/dev/null", &null_before), 0);
    for (const char* option : {"--frame-log=", "--wav=", "--midi-file=", "--port-log=", "--screenshot=5:"}) {
        for (const auto& c : refused_outputs()) {
            SCOPED_TRACE(std::string(option) + " " + c.what);
            testing::TempDir dir;
            dir.write("HOLLOMER.BIN", tiny_archive());
            // A new directory and a new obstacle for each pair of option and case, so that one run
            // cannot affect the next.
            const std::string path = c.make(dir);
            // (a screenshot's name ends in .png: /dev/null is met through the link to a device)
            if (std::string(option) == "--screenshot=5:" && !path.ends_with(".png")) continue;
            // The option text already ends in '=' or '5:', so adding the path gives a complete
            // word. For --screenshot, two of the eight cases do not get this far: /dev/null and
            // /proc/out.bin.
            const Outcome run = run_capturing({"--headless", "--dir=" + dir.path(), option + path, "-noconfig"});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "hollomer: cannot write " + path + ": " + c.reason + "\n");
            EXPECT_FALSE(testing::path_exists(path + ".part"));
        }
    }
    struct stat null_after {};
    ASSERT_EQ(::stat("/dev/null", &null_after), 0);
    EXPECT_TRUE(S_ISCHR(null_after.st_mode));
    // Being a character device is not enough; the device number must be the same as before, too.
    EXPECT_EQ(null_after.st_rdev, null_before.st_rdev);
}

TEST(HostMistakes, ARunThatCannotStartLeavesEveryOutputAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool damaged_archive;
        int status;     // a mistake in the options is 2
    };
    // The three cases fail at different points: in the options, on reading the archive, and on
    // checking the outputs.
    const Case cases[] = {
        {"a bad key list", {"--keys=bogus"}, false, 2},
        {"a damaged archive", {}, true, 1},
        {"another output refused", {"--wav=/dev/null"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        std::vector<uint8_t> archive = tiny_archive();
        // One byte less is enough, because the only entry reaches to the very end of the file.
        if (c.damaged_archive) archive.resize(archive.size() - 1);
        dir.write("HOLLOMER.BIN", archive);
        for (const char* name : {"f.log", "p.log", "m.mid"}) with_contents(dir, name, 0644);
        std::vector<std::string> args = {"--headless", "--dir=" + dir.path(), "--frame-log=" + dir.file("f.log"),
                                         "--port-log=" + dir.file("p.log"), "--midi-file=" + dir.file("m.mid"),
                                         "-noconfig"};
        // The case's words come last, so for '--wav=/dev/null' three good outputs stand before the
        // bad one. None of them may be touched, which means that one refusal must hold for the
        // whole set.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = run_capturing(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const char* name : {"f.log", "p.log", "m.mid"}) {
            EXPECT_EQ(testing::read_text_file(dir.file(name)), "old") << name;
            EXPECT_FALSE(testing::path_exists(dir.file(name) + ".part")) << name;
        }
    }
}

// A run that fails (status 2: the keys it needs are not there) leaves no new output file and
// every existing one as it was; a headless run whose configuration screen would wait for keys
// it has not got is refused before it starts.
TEST(HostMistakes, ARunThatFailsLeavesNoNewFile) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* said;
    };
    // None of these pass -noconfig, so the configuration screen comes up and needs keys. The first
    // two have no keys at all, and the third has two that do not get past it.
    const Case cases[] = {
        {"headless without --keys", {"--headless"}, "the configuration screen waits for keys, and a headless run has no keyboard"},
        {"a video without --keys", {"--video=v.mkv", "--video-size=320x240"}, "a headless run has no keyboard"},
        {"keys that run out", {"--headless", "--keys=down,down"}, "--keys gives no more keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string demo = testing::built_or_small_demo(dir);
        // One output exists already and the other, new.wav, does not, so the test sees both halves
        // of the rule: the old file is kept and no new one appears.
        with_contents(dir, "f.log", 0644);
        std::vector<std::string> args = {"--dir=" + demo, "--frame-log=" + dir.file("f.log"),
                                         "--wav=" + dir.file("new.wav")};
        // The table is written before there is a directory, so a video's bare name is put into it
        // here. The 8 is the length of '--video='; '--video-size=' does not start with that text
        // and passes through unchanged.
        for (const std::string& arg : c.args)
            args.push_back(arg.starts_with("--video=") ? "--video=" + dir.file(arg.substr(8)) : arg);
        const Outcome run = run_capturing(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(testing::read_text_file(dir.file("f.log")), "old");
        // The .part names are checked as well as the final ones, since a failed run must clear
        // away what it had begun to write. v.mkv is simply absent in the cases that ask for no
        // video.
        for (const char* name : {"new.wav", "v.mkv", "f.log.part", "new.wav.part", "v.mkv.part"})
            EXPECT_FALSE(testing::path_exists(dir.file(name))) << name;
    }
}

TEST(HostMistakes, OutputsThatWouldWriteOverEachOtherOrTheArchiveAreRefused) {
    testing::TempDir dir;
    const std::vector<uint8_t> archive = tiny_archive();
    dir.write("HOLLOMER.BIN", archive);
    with_contents(dir, "x.log", 0644);
    // also_x is the same file as x, spelled with '/./' in the middle, so comparing the two paths
    // as text would not find the clash.
    const std::string x = dir.file("x.log"), also_x = dir.path() + "/./x.log", shot = dir.file("x.png");
    struct Case {
        std::vector<std::string> outputs;
        std::string line;
    };
    // The message gives both options in the order they were given and the path as the later one
    // spelled it. Two screenshots of one name clash even though their retraces differ.
    const Case cases[] = {
        {{"--wav=" + x, "--port-log=" + also_x}, "hollomer: --wav and --port-log both write " + also_x},
        {{"--screenshot=3:" + shot, "--screenshot=9:" + shot}, "hollomer: --screenshot and --screenshot both write " + shot},
        {{"--frame-log=" + dir.file("HOLLOMER.BIN")},
         "hollomer: --frame-log=" + dir.file("HOLLOMER.BIN") + " names the archive the demo reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> args = {"--headless", "--dir=" + dir.path(), "-noconfig"};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const Outcome run = run_capturing(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.line + "\n");
        EXPECT_EQ(testing::read_text_file(x), "old");
        std::ifstream in(dir.file("HOLLOMER.BIN"), std::ios::binary);
        // Compares the archive byte for byte with what was written before the run, so a truncated
        // or rewritten file fails as well as a deleted one.
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), archive);
    }
}

TEST(HostMistakes, AnOutputNotWrittenMakesAGoodRunEndWithStatusOne) {
    testing::TempDir dir;
    dir.write("HOLLOMER.BIN", tiny_archive());
    const std::string shot = dir.file("late.png");
    // The retrace is a valid number, so the command line is accepted and the demo plays; only at
    // its end is it known that the picture never came.
    const Outcome run = run_capturing({"--headless", "--dir=" + dir.path(), "--screenshot=99999999:" + shot, "-noconfig"});
    EXPECT_EQ(run.status, 1);
    // Said once the run is over, and it turns a run that would have ended with 0 into status 1, so
    // a script can tell that the file is not there.
    EXPECT_EQ(run.err, "hollomer: cannot write " + shot + ": the run ended before retrace 99999999\n");
    EXPECT_FALSE(testing::path_exists(shot));
    EXPECT_FALSE(testing::path_exists(shot + ".part"));
}

TEST(HostMistakes, AnOutputThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    testing::TempDir dir;
    dir.write("HOLLOMER.BIN", tiny_archive());
    with_contents(dir, "real.log", 0600);
    ASSERT_EQ(::symlink(dir.file("real.log").c_str(), dir.file("link.log").c_str()), 0);
    // Uses run_hollomer directly, since only the status matters here and standard error is not
    // compared.
    EXPECT_EQ(testing::run_hollomer({"--headless", "--dir=" + dir.path(), "--frame-log=" + dir.file("link.log"),
                                     "-noconfig"}),
              0);
    struct stat st {};
    // lstat looks at the link itself, while the stat further down follows it to the file. An
    // output renamed over the link would show up here as an ordinary file.
    ASSERT_EQ(::lstat(dir.file("link.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The log is found under the real file's name, so the output went through the link and
    // replaced the 'old' contents.
    EXPECT_NE(testing::read_text_file(dir.file("real.log")).find("scene intro_credits "), std::string::npos);
    ASSERT_EQ(::stat(dir.file("real.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);   // the replaced file's permissions
}

// The built program, headless, stopped by a signal while it writes every output (SIGTERM and a
// hang-up mid-run, SIGTERM the moment its first output exists): each is complete under its
// own name, none is left as .part, and the status and one line say how it ended.
TEST(HostMistakes, AStopSignalInAHeadlessRunCompletesEveryOutput) {
    const std::string build = HOLLOMER_BUILD_DIR;
    // The child is the built program playing the built archive, so there is nothing to run without
    // it.
    if (!testing::path_exists(build + "/HOLLOMER.BIN")) GTEST_SKIP() << "no built archive";
    struct Case {
        const char* what;
        int signal_number;
        size_t log_bytes;    // stopped once the frame log's .part has grown past this
        const char* line;
    };
    const Case cases[] = {
        {"SIGTERM mid-run", SIGTERM, 100000, "hollomer: terminated\n"},
        {"SIGHUP mid-run", SIGHUP, 100000, "hollomer: hung up\n"},
        {"SIGTERM as the outputs are made", SIGTERM, 0, "hollomer: terminated\n"},
    };
    // These must match the five output options that the child is given below; stderr.txt is left
    // out because it only records what the child says.
    const std::vector<std::string> names = {"f.log", "p.log", "s.wav", "m.mid", "v.mkv"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::freopen(dir.file("stderr.txt").c_str(), "w", stderr);
            // Named strings rather than temporaries, because execl is handed pointers into them
            // and they must stay alive until the child's image is replaced.
            const std::string exe = build + "/hollomer", dir_arg = "--dir=" + build;
            const std::string f = "--frame-log=" + dir.file("f.log"), p = "--port-log=" + dir.file("p.log"),
                              w = "--wav=" + dir.file("s.wav"), m = "--midi-file=" + dir.file("m.mid"),
                              v = "--video=" + dir.file("v.mkv");
            ::execl(exe.c_str(), exe.c_str(), "--headless", dir_arg.c_str(), f.c_str(), p.c_str(), w.c_str(), m.c_str(),
                    v.c_str(), "--video-size=320x240", "-noconfig", "-vsync3", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // (a slow, sanitized build under load may take a while to get there)
        struct stat st {};
        // A limit on the wait, so that a child that never gets there cannot block the test for
        // good; the signal is sent anyway and the checks below then tell what happened.
        const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Waits until the .part file exists and is large enough. With log_bytes at 0 its mere
        // existence is enough, and the pause drops from 10 ms to 50 microseconds to catch the
        // child while it is still making its outputs.
        while (!(::stat(dir.file("f.log.part").c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= c.log_bytes) &&
               std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(c.log_bytes == 0 ? 50 : 10000));
        ::kill(child, c.signal_number);
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        // The program must catch the signal, finish its files and exit by itself; a child ended by
        // the signal's default action is not counted as exited and fails here.
        ASSERT_TRUE(WIFEXITED(wait_status)) << "killed by signal " << WTERMSIG(wait_status);
        // The shell's convention for an end by signal: SIGTERM, 15, gives 143, and SIGHUP, 1,
        // gives 129.
        EXPECT_EQ(WEXITSTATUS(wait_status), 128 + c.signal_number);
        EXPECT_EQ(testing::read_text_file(dir.file("stderr.txt")), c.line);
        for (const auto& name : names) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(testing::path_exists(dir.file(name)));
            EXPECT_FALSE(testing::path_exists(dir.file(name) + ".part"));
        }
        const std::string log = testing::read_text_file(dir.file("f.log"));
        // What had been seen in the .part file must still be in the finished log, so stopping may
        // not drop lines already written.
        EXPECT_GE(log.size(), c.log_bytes);
        // When the signal comes as the outputs are made, the log may still be empty, and back() on
        // an empty string is undefined.
        if (!log.empty()) {
            EXPECT_EQ(log.back(), '\n');   // whole lines only
        }
        // The WAV's header counts the sound it holds.
        std::ifstream wav(dir.file("s.wav"), std::ios::binary);
        // The extra parentheses round the first iterator keep this a variable; without them it
        // would declare a function.
        std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
        // 44 bytes is the length of a plain WAV header, expected even when no sound was written;
        // it also makes reading bytes 4 to 7 below valid.
        ASSERT_GE(bytes.size(), 44u);
        // Puts together the little-endian size field of the RIFF header. The casts to uint8_t stop
        // a negative char from spreading its sign over the higher bits, and the top byte is
        // widened to uint32_t first so that shifting by 24 cannot reach an int's sign bit.
        const uint32_t riff = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
                              static_cast<uint8_t>(bytes[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[7])) << 24;
        // The field leaves out the 8 bytes of the tag and of itself: a file of 44 bytes must say
        // 36. A size left from before the sound was written would not add up.
        EXPECT_EQ(riff + 8, bytes.size());
    }
}

}  // namespace
}  // namespace hollomer
