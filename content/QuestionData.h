#pragma once

// One quiz question: the letter whose sound plays and whose picture is the right answer.
struct QuestionData {
    int index = 0;
    int videoIndex = 0;  // index of a non-placeholder VideoData
};
