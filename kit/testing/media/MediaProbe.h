#pragma once

// Reads movies back with the ffprobe command-line tool, independent of kit's own demuxer.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

// Seconds from the movie's first picture to the first loud sample of its sound (a click), decoded by
// the ffmpeg command-line tool on the file's own clock: silence stands before the sound's first sample
// and in gaps between its timestamps. None when no sample is loud.
inline std::optional<double> clickAfterFirstPicture(const std::string& path)
{
    constexpr int rate = 48000;
    std::string picture = commandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time "
                                        "-read_intervals %+#1 -of csv=p=0 '" + path + "'");
    std::string sound = commandOutput("ffmpeg -v error -copyts -i '" + path + "' -map 0:a:0 -af "
                                      "aresample=async=1:first_pts=0 -ac 1 -ar " + std::to_string(rate) +
                                      " -f f32le - 2>/dev/null");
    if (picture.empty())
        return std::nullopt;
    for (size_t at = 0; at + sizeof(float) <= sound.size(); at += sizeof(float)) {
        float sample;
        std::memcpy(&sample, sound.data() + at, sizeof sample);
        if (std::abs(sample) > 0.3f)
            return static_cast<double>(at / sizeof(float)) / rate - std::stod(picture);
    }
    return std::nullopt;
}

} // namespace kit::testing
