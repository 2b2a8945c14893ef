#pragma once

// Reads movies back with the ffprobe command-line tool, independent of kit's own demuxer.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <string>

namespace kit::testing {

inline std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    return output;
}

inline QJsonObject probe(const std::string& path, const std::string& arguments = "-show_streams -show_format")
{
    std::string json =
        commandOutput("ffprobe -v error -of json " + arguments + " '" + path + "' 2>/dev/null");
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

inline QJsonObject streamOfType(const QJsonObject& probed, const QString& type)
{
    for (const auto& stream : probed["streams"].toArray())
        if (stream.toObject()["codec_type"].toString() == type)
            return stream.toObject();
    return {};
}

// Presentation times in seconds of every packet of the first stream of `type` ("v" or "a").
inline std::vector<double> packetTimes(const std::string& path, const std::string& type)
{
    QJsonObject probed = probe(path, "-select_streams " + type + ":0 -show_entries packet=pts_time");
    std::vector<double> times;
    for (const auto& packet : probed["packets"].toArray())
        times.push_back(packet.toObject()["pts_time"].toString().toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace kit::testing
