/*
 * Tests the fetch command's argument parser and the step that lays its result over saved settings.
 * ParseFetchCommandLine turns an argument list into a FetchParse, whose Do says whether to run,
 * refuse, show help or show the version, with an Error text and the parsed Line.
 * ApplyFetchCommandLine then writes only the options that were given into ProgramValues and leaves
 * the rest as saved. The last test checks that the help text names every option the parser
 * accepts.
 */
#include "fetch/fetchcommandline.h"

#include "core/programvalues.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FetchCommandLine, ValuesInBothFormsAndInputsInOrder)
{
    // Options come both as "--name value" and as "--name=value", and flags take no value. A lone
    // "-" is kept as an input, and anything after "--" is an input even when it starts with
    // dashes.
    const FetchParse parse = ParseFetchCommandLine(
        {u"10.1021/a"_s, u"--out"_s, u"papers"_s, u"--site=http://127.0.0.1:8080/"_s, u"--method"_s, u"1"_s,
         u"--threads=4"_s, u"--pace"_s, u"0"_s, u"--hourly"_s, u"50"_s, u"--naming"_s, u"{year} {title}"_s,
         u"--limit-mb"_s, u"2.5"_s, u"--proxy"_s, u"proxy.example.com:3128"_s, u"--ris"_s, u"--skip-existing"_s,
         u"--json"_s, u"--quiet"_s, u"--allow-bulk"_s, u"-"_s, u"--"_s, u"--odd-file-name.ris"_s});
    // The error text is printed only when the parse did not ask to run, to show why it did not.
    ASSERT_EQ(parse.Do, FetchParse::Action::Run) << parse.Error.toStdString();
    const FetchCommandLine& l = parse.Line;
    // Inputs keep the order they were given in, even though options are mixed among them.
    EXPECT_EQ(l.Inputs, (QStringList{u"10.1021/a"_s, u"-"_s, u"--odd-file-name.ris"_s}));
    EXPECT_EQ(l.Out, u"papers"_s);
    // The trailing slash given to --site is dropped.
    EXPECT_EQ(l.Site, u"http://127.0.0.1:8080"_s);
    EXPECT_EQ(l.Method, 1);
    EXPECT_EQ(l.Threads, 4);
    EXPECT_EQ(l.Pace, 0);
    EXPECT_EQ(l.Hourly, 50);
    EXPECT_EQ(l.Naming, u"{year} {title}"_s);
    EXPECT_EQ(l.LimitMb, 2.5);
    // --proxy is split at the colon into host and port, and the port stays text.
    EXPECT_EQ(l.ProxyHost, u"proxy.example.com"_s);
    EXPECT_EQ(l.ProxyPort, u"3128"_s);
    EXPECT_TRUE(l.Ris && l.SkipExisting && l.Json && l.Quiet && l.AllowBulk);

    ProgramValues values;
    // These saved values are set first so the checks below show the command line overriding them:
    // method 2 becomes 1, and /saved/ becomes papers.
    values.DownloadMethod = 2;
    values.SaveFolder = u"/saved/"_s;
    ApplyFetchCommandLine(l, values);
    EXPECT_EQ(values.SaveFolder, u"papers"_s);
    EXPECT_EQ(values.SiteAddress, u"http://127.0.0.1:8080"_s);
    EXPECT_EQ(values.DownloadMethod, 1);
    // Giving --proxy turns the proxy on, besides setting its address.
    EXPECT_TRUE(values.UseProxy);
    EXPECT_EQ(values.ProxyAddress, u"proxy.example.com"_s);
    EXPECT_EQ(values.SecondsBetweenHostStarts, 0);
    EXPECT_EQ(values.HostStartsPerHour, 50);
    // Giving --naming also switches naming by pattern on.
    EXPECT_TRUE(values.NameByPattern);
    EXPECT_EQ(values.MaxFileSizeMB, 2.5);
    // --ris shows up as writing the citation beside the file.
    EXPECT_TRUE(values.CitationBesideFile);
}

TEST(FetchCommandLine, WhatIsLeftOutKeepsTheSavedSettings)
{
    // The line has only an input and no options, so applying it must leave each saved value below
    // as it was.
    const FetchParse parse = ParseFetchCommandLine({u"10.1021/a"_s});
    ASSERT_EQ(parse.Do, FetchParse::Action::Run);
    ProgramValues values;
    values.DownloadMethod = 3;
    values.SaveFolder = u"/saved/"_s;
    values.SecondsBetweenHostStarts = 7;
    values.UseProxy = true;
    ApplyFetchCommandLine(parse.Line, values);
    EXPECT_EQ(values.DownloadMethod, 3);
    EXPECT_EQ(values.SaveFolder, u"/saved/"_s);
    EXPECT_EQ(values.SecondsBetweenHostStarts, 7);
    EXPECT_TRUE(values.UseProxy);
    EXPECT_FALSE(values.PromptSaveFolder); // no window asks
}

TEST(FetchCommandLine, BadValuesAreRefusedNamingTheOption)
{
    // Each case must be refused with an error that begins with the named option or message. An "x"
    // input is added to most cases so that a missing input is not the reason. The refused values
    // include method 4, 7 or 0 threads, a negative or fractional pace, a word for hourly, a limit
    // of 0 or nan, a proxy with no port or with port 70000, a site with no scheme, an empty out or
    // naming, --out with no value at the end, a value on a flag, and an unknown option.
    const struct {
        QStringList Args;
        QString Named; // the error starts with it
    } cases[] = {
        {{u"--method"_s, u"4"_s, u"x"_s}, u"--method"_s},
        {{u"--threads"_s, u"7"_s, u"x"_s}, u"--threads"_s},
        {{u"--threads=0"_s, u"x"_s}, u"--threads"_s},
        {{u"--pace"_s, u"-1"_s, u"x"_s}, u"--pace"_s},
        {{u"--pace"_s, u"1.5"_s, u"x"_s}, u"--pace"_s},
        {{u"--hourly"_s, u"lots"_s, u"x"_s}, u"--hourly"_s},
        {{u"--limit-mb"_s, u"0"_s, u"x"_s}, u"--limit-mb"_s},
        {{u"--limit-mb"_s, u"nan"_s, u"x"_s}, u"--limit-mb"_s},
        {{u"--proxy"_s, u"host"_s, u"x"_s}, u"--proxy"_s},
        {{u"--proxy"_s, u"host:70000"_s, u"x"_s}, u"--proxy"_s},
        {{u"--proxy=h:80"_s, u"--method=2"_s, u"x"_s}, u"--proxy"_s},
        {{u"--site"_s, u"pubs.acs.org"_s, u"x"_s}, u"--site"_s},
        {{u"--out"_s, u""_s, u"x"_s}, u"--out"_s},
        {{u"--naming="_s, u"x"_s}, u"--naming"_s},
        {{u"x"_s, u"--out"_s}, u"--out"_s},
        {{u"--ris=yes"_s, u"x"_s}, u"--ris"_s},
        {{u"--frobnicate"_s, u"x"_s}, u"unknown option --frobnicate"_s},
        {{u"--quiet"_s}, u"nothing to fetch"_s},
    };
    for (const auto& c : cases) {
        const FetchParse parse = ParseFetchCommandLine(c.Args);
        EXPECT_EQ(parse.Do, FetchParse::Action::Refuse) << c.Args.join(u' ').toStdString();
        EXPECT_TRUE(parse.Error.startsWith(c.Named)) << parse.Error.toStdString();
    }
    // --help is honoured even after an input, and --version needs no input.
    EXPECT_EQ(ParseFetchCommandLine({u"x"_s, u"--help"_s}).Do, FetchParse::Action::ShowHelp);
    EXPECT_EQ(ParseFetchCommandLine({u"--version"_s}).Do, FetchParse::Action::ShowVersion);
}

// Every option the parser takes is in the help text.
TEST(FetchCommandLine, TheHelpNamesEveryOption)
{
    // Parsing an option alone may still be refused, for example with nothing to fetch or a missing
    // value. It only must not be refused as an unknown option.
    for (const QString& option :
         {u"--out"_s, u"--site"_s, u"--method"_s, u"--threads"_s, u"--pace"_s, u"--hourly"_s, u"--naming"_s,
          u"--ris"_s, u"--skip-existing"_s, u"--limit-mb"_s, u"--proxy"_s, u"--allow-bulk"_s, u"--json"_s,
          u"--quiet"_s, u"--help"_s, u"--version"_s}) {
        EXPECT_TRUE(FetchHelp().contains(option)) << option.toStdString();
        EXPECT_NE(ParseFetchCommandLine({option}).Error, u"unknown option "_s + option) << option.toStdString();
    }
}

} // namespace
