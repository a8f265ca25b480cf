// The list of the texts that the request handling writes itself, in English
// and French (code page 437 bytes). Included by requests/texts.h (the ids)
// and requests/texts.cc (the table), each defining KARVELO_TEXT(id,
// "english", "french") first. No include guard. Each text is a format of the
// message's own values; its limits come from their constants.

// The reply to a message with more request lines than are carried out (the
// count of request lines, the count left out, the first line left out).
KARVELO_TEXT(kTooManyLines,
    KARVELO_JOIN("Your message holds %d move requests: only the first ", kDigits<kMostRequestLines>,
                 " were carried out.\n"
                 "The %d after them, from \"%s\" on, were not: send them in another message.\n"),
    KARVELO_JOIN("Votre message contient %d demandes de d\x82placement : seules les ",
                 kDigits<kMostRequestLines>, " premi\x8Ares ont \x82t\x82 trait\x82" "es.\n"
                 "Les %d suivantes, \x85 partir de \"%s\", ne l'ont pas \x82t\x82 :"
                 " envoyez-les dans un autre message.\n"))
