#pragma once
// The type of a floating AI box. Other numbers are accepted on input and open nothing.
enum YexAigcBoxType : int {
    GeneratePpt = 1,   // generate a presentation
    GenerateSlide = 2, // generate one slide
    GenerateText = 3,  // generate text
    GenerateNotes = 4, // generate speaker notes
};
