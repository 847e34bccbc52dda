// Font entities: characters of the formatter's symbol fonts written as
// "&f<font>c<code>;" in the texts of database 2 of edition 1.
#pragma once

namespace qvx {

struct FontEntity {
    const char* text;
    unsigned char plain;   // the byte a plain text shows
    unsigned char search;  // the byte a search term holds
};
extern const FontEntity FontEntityTable[21];

// In edition 1, database 2 only: replaces every entity of the table by its
// byte (the plain form, or the search form with bSecondForm), in place.
void fontentitiestochars(char* text, int bSecondForm);

// In edition 1, database 2 only: the length of the table entity starting at
// p when its byte in the chosen form is c, else 0.
int fontentityat(unsigned char c, const char* p, int bSecondForm);

}  // namespace qvx
