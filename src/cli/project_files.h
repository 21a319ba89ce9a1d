#pragma once
// The project files the tool can check and rewrite, by file name: one entry per
// kind, each loading the file as its window shows it. The family's table files
// come from the core's list of file kinds (family/family_files.cpp), so a new
// table file kind is one entry there and nothing here.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kt::cli {

/// A project file loaded as its window shows it.
struct Loaded_File {
    /// The checks its window runs on OK: the first message, empty when all pass.
    std::function<std::string()> check;
    /// Writes what its window's OK writes (without checking), atomically.
    std::function<bool(const std::filesystem::path& out, std::string& error)> save;
    /// Every fault, one line each ("TABLE row N, COLUMN: message"), for the files
    /// whose checks can go on after a fault; empty function otherwise.
    std::function<std::vector<std::string>()> check_all;
};

struct Project_File_Kind {
    std::string name; // file name in the configuration folder
    /// Loads `dir`/name. Nothing (and a reason) when the file is missing or cannot
    /// be loaded completely.
    std::function<std::optional<Loaded_File>(const std::filesystem::path& dir, std::string& reason)>
        load;
};

/// The start of a command over a configuration folder: false (after
/// "COMMAND: not a configuration folder: "DIR"" on `err`) when `dir` is not a
/// folder; otherwise the built-in texts are loaded when no table is, so that
/// messages read as the windows show them.
bool Open_Configuration_Folder(const char* command, const std::filesystem::path& dir,
                               std::ostream& err);

/// Every project file kind: ParGen.xml, BACnet_Master_Access.xml, then the
/// family's table files.
const std::vector<Project_File_Kind>& Project_File_Kinds();
const Project_File_Kind* Find_Project_File_Kind(const std::string& name);

/// The names of every kind, comma-separated, for messages and help.
std::string Project_File_Names();

/// The check of a FILE argument: the name of a project file kind.
CLI::Validator Project_File_Name();

} // namespace kt::cli
