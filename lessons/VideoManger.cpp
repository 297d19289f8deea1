/*
 * Gives four playback calls empty bodies: calling them changes no state.
 */
#include "lessons/VideoManger.h"

void VideoManger::PlayVideoLevel(int /*levelIndex*/) {}
void VideoManger::ReplayVideo() {}
void VideoManger::StopVideo() {}
void VideoManger::AddEndVideoAction(std::function<void(VideoPlayer*)> /*action*/) {}
