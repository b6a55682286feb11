#pragma once
// A small reader of value change dumps: the declared variables and each one's changes.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct VcdValues {
    std::string timescale;
    std::map<std::string, std::string> variables; // name -> identifier
    // name -> (time, value) at each change, the initial values at the first time
    std::map<std::string, std::vector<std::pair<std::uint64_t, int>>> changes;
    std::uint64_t lastTime = 0;
};

inline VcdValues ReadVcd(const std::string& text) {
    VcdValues v;
    std::map<std::string, std::string> names; // identifier -> name
    std::istringstream in(text);
    std::string word;
    std::uint64_t time = 0;
    const auto change = [&](const std::string& id, int value) {
        v.changes[names.at(id)].emplace_back(time, value);
    };
    while (in >> word) {
        if (word == "$version" || word == "$date" || word == "$comment" || word == "$scope") {
            while (in >> word && word != "$end") {
            }
        } else if (word == "$timescale") {
            in >> v.timescale;
        } else if (word == "$var") {
            std::string type, width, id, name;
            in >> type >> width >> id >> name;
            v.variables[name] = id;
            names[id] = name;
        } else if (word[0] == '#') {
            time = std::stoull(word.substr(1));
            v.lastTime = time;
        } else if (word[0] == 'b') {
            std::string id;
            in >> id;
            change(id, std::stoi(word.substr(1), nullptr, 2));
        } else if ((word[0] == '0' || word[0] == '1') && word.size() > 1) {
            change(word.substr(1), word[0] - '0');
        }
    }
    return v;
}
