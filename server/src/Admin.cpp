/*
 * Carries out one administration command against the store and returns an exit status, 0 for
 * success and 1 after a message on stderr. The publishing commands read a file under a size cap,
 * check it completely and only then write documents, which the HTTP side later serves under the
 * same keys. The other two commands only read from the store and print lines.
 */
#include "Admin.h"

#include "Api.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lserver {
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A failed size query yields the largest value of its type, so it is over the cap and refused as
// well. An empty file gives an empty text, not nullopt.
std::optional<std::string> ReadFile(const std::string& path, size_t cap) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > cap) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "lustrane-server admin: %s\n", message.c_str());
    return 1;
}

// Judges by the leading bytes, not by the file's extension. An empty result means neither format.
std::string PictureType(const std::string& bytes) {
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0) return "image/jpeg";
    return "";
}

}  // namespace

// Parses without exceptions, so malformed text comes back as a message. An empty "data" array
// passes, and entries are numbered from 0 in the messages.
std::optional<std::string> CheckAppList(const std::string& text) {
    json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object()) return "the list is not a JSON object";
    auto data = list.find("data");
    if (data == list.end() || !data->is_array()) return "the list has no \"data\" array";
    size_t i = 0;
    for (const auto& entry : *data) {
        if (!entry.is_object()) return "entry " + std::to_string(i) + " is not an object";
        for (const auto& [key, value] : entry.items())
            if (!value.is_string()) return "entry " + std::to_string(i) + ": \"" + key + "\" is not a text";
        for (const char* needed : {"name", "package", "icon_url"})
            if (!entry.contains(needed)) return "entry " + std::to_string(i) + " lacks \"" + needed + "\"";
        ++i;
    }
    return std::nullopt;
}

int RunAdmin(Store& store, const std::vector<std::string>& args) {
    if (args.empty()) return Fail("which command? (set-apps, set-remote, export-events, list-players)");
    const std::string& cmd = args[0];
    // Looks for the name after the command and returns the argument behind it. The first match
    // wins, and a name at the very end counts as absent because no value follows.
    auto option = [&](const char* name) -> std::optional<std::string> {
        for (size_t i = 1; i + 1 < args.size(); ++i)
            if (args[i] == name) return args[i + 1];
        return std::nullopt;
    };

    if (cmd == "set-apps") {
        if (args.size() < 2) return Fail("set-apps FILE --version V [--pictures DIR]");
        auto text = ReadFile(args[1], 4 * 1024 * 1024);
        if (!text) return Fail("cannot read " + args[1] + " (a regular file of at most 4 MB)");
        if (auto problem = CheckAppList(*text)) return Fail(*problem);
        auto version = option("--version");
        char* end = nullptr;
        double v = version ? std::strtod(version->c_str(), &end) : 0;
        // `end` is null without a version, so that test has to come first. "1.5x" fails because
        // `end` stops at the x, and the negated range also refuses NaN, for which every comparison
        // is false.
        if (!version || version->empty() || *end != '\0' || !(v > 0 && v < 1e6))
            return Fail("--version wants a positive decimal number");
        // The list and the version have passed their checks by now, so a command refused for
        // either has stored nothing.
        if (auto dir = option("--pictures")) {
            std::error_code ec;
            for (const auto& f : fs::directory_iterator(*dir, ec)) {
                std::string name = f.path().filename().string();
                auto bytes = ReadFile(f.path().string(), 8 * 1024 * 1024);
                std::string type = bytes ? PictureType(*bytes) : "";
                if (type.empty()) {
                    std::fprintf(stderr, "skipped %s: not a PNG or JPEG of at most 8 MB\n", LogSafe(name).c_str());
                    continue;
                }
                store.SetPicture(name, {type, *bytes});
                std::printf("picture %s (%zu bytes)\n", name.c_str(), bytes->size());
            }
            // If the directory cannot be opened the loop runs zero times and `ec` holds the
            // reason. Returning here leaves the published list and version as they were.
            if (ec) return Fail("cannot list " + *dir);
        }
        // The list first: a client that sees the new version must find the new list.
        store.SetDocument("apps", json::parse(*text).dump());
        // Stored as JSON text because /GetVersion.php parses it again; version 2 becomes 2.0.
        store.SetDocument("apps_version", json(v).dump());
        std::printf("app list version %s published\n", version->c_str());
        return 0;
    }
    if (cmd == "set-remote") {
        if (args.size() < 2) return Fail("set-remote FILE");
        auto text = ReadFile(args[1], 64 * 1024);
        if (!text) return Fail("cannot read " + args[1] + " (a regular file of at most 64 KB)");
        json doc = json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return Fail("the remote settings are one JSON object");
        // Only flat values are allowed: a null, an array or an object in any member refuses the
        // whole file before anything is stored.
        for (const auto& [key, value] : doc.items())
            if (!value.is_boolean() && !value.is_number() && !value.is_string())
                return Fail("\"" + key + "\" is not a bool, number or text");
        store.SetDocument("remote_settings", doc.dump());
        std::printf("remote settings published (%zu keys)\n", doc.size());
        return 0;
    }
    if (cmd == "export-events") {
        int64_t after = 0;
        // Text that is not a number reads as 0, which exports from the beginning.
        if (auto a = option("--after")) after = std::strtoll(a->c_str(), nullptr, 10);
        FILE* out = stdout;
        if (auto path = option("--out")) {
            out = std::fopen(path->c_str(), "w");
            if (!out) return Fail("cannot write " + *path);
        }
        size_t total = 0;
        for (;;) {
            // Reads pages of up to 1000 and goes on from the last seq seen. This relies on the
            // store returning events above `after` in rising order; otherwise the loop could skip
            // events or never end.
            auto batch = store.Events(after, 1000);
            if (batch.empty()) break;
            for (const auto& e : batch) {
                // Parsing the stored text nests the event as an object in the line instead of as a
                // quoted string.
                json line = {{"seq", e.seq}, {"received_at", e.receivedAt}, {"event", json::parse(e.json)}};
                std::fprintf(out, "%s\n", line.dump().c_str());
                after = e.seq;
                ++total;
            }
        }
        if (out != stdout) std::fclose(out);
        // The count goes to stderr so that it never mixes with events written to stdout.
        std::fprintf(stderr, "%zu events\n", total);
        return 0;
    }
    if (cmd == "list-players") {
        // LogSafe turns a tab or line break in a name into an escape, so each player stays one
        // line of three columns.
        for (const auto& p : store.ListPlayers())
            std::printf("%lld\t%s\t%lld\n", static_cast<long long>(p.id), LogSafe(p.name).c_str(),
                        static_cast<long long>(p.createdAt));
        return 0;
    }
    return Fail("unknown command \"" + LogSafe(cmd) + "\"");
}

}  // namespace lserver
