#pragma once

// Where a VideoPlayer takes its clip from: a file of the content pack or a file URL.
enum class VideoSource { VideoClip, Url };
