#pragma once
// Whole files as bytes, for checking what was written and preparing what is read.

#include <QString>

#include <fstream>
#include <sstream>
#include <string>

inline std::string fileContent(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const QString& path, const std::string& content) {
    std::ofstream(path.toStdString(), std::ios::binary) << content;
}
