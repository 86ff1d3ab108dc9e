#ifndef LOOKUP_OCR_H
#define LOOKUP_OCR_H

#include "command.h"

// plumblossom-lookup --ocr IMAGE: recognises the Chinese text in a picture
// ("-" reads standard input) and prints it, lines in reading order and a
// blank line between blocks; --vertical reads columns right to left,
// --horizontal rows (default: decided from the picture). With --json each
// line is {"block":B,"line":L,"text":...,"box":[x,y,w,h]}.
// Exit status: 0 text printed, 1 none found, 2 an unreadable picture or
// usage, 3 text recognition unavailable (no Tesseract or no models).
LookupCommand ocrCommand();

#endif // LOOKUP_OCR_H
