#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ProgramValues;

// paperpull-fetch's command line. An option left out takes the program's
// saved setting: only what the user wrote is held here.
struct FetchCommandLine {
    QStringList Inputs; // DOIs, addresses, files, "-" for standard input
    std::optional<QString> Out;
    std::optional<QString> Site;
    std::optional<int> Method;
    std::optional<int> Threads;
    std::optional<int> Pace;   // seconds between two starts to one host
    std::optional<int> Hourly; // starts to one host in an hour, 0: no cap
    std::optional<QString> Naming;
    std::optional<double> LimitMb;
    std::optional<QString> ProxyHost;
    std::optional<QString> ProxyPort;
    bool Ris = false;
    bool Supporting = false;         // --si
    bool SupportingInFolder = false; // --si-folder (implies --si)
    bool SkipExisting = false;
    bool Json = false;
    bool Quiet = false;
    bool AllowBulk = false; // go past the question about many files from one site
};

struct FetchParse {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action Do = Action::Run;
    FetchCommandLine Line;
    QString Error; // names the option, with Refuse
};

// The arguments after the program's name. "--option value" and
// "--option=value" both work; "--" ends the options.
FetchParse ParseFetchCommandLine(const QStringList& arguments);

QString FetchHelp();

// The saved values with what the command line says laid over them.
void ApplyFetchCommandLine(const FetchCommandLine& line, ProgramValues& values);
