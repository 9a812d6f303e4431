#pragma once
// A small GEDCOM family for the import tests: two generations, a man with two wives, a full and a
// partial date, Arabic names, a note over two lines, an occupation and a title.
//
//   سالم /الهاشمي/ (I1): born 12 MAR 1850 in مكة, died 1910 in المدينة
//   ├── married مريم /العلوي/ (I2) in 1875 (F1): فاطمة (I5), then أحمد (I4, born MAR 1880), in that CHIL order
//   └── married زينب /الأنصاري/ (I3), divorced (F2): خالد (I6)

#include <QByteArray>

// The records between the header and the trailer, in UTF-8.
inline constexpr char GedcomFamilyRecords[] =
    "0 @I1@ INDI\n1 NAME سالم /الهاشمي/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC مكة\n"
    "1 DEAT\n2 DATE 1910\n2 PLAC المدينة\n1 OCCU تاجر\n1 TITL الشيخ\n1 NOTE سطر أول\n2 CONT سطر ثان\n"
    "1 FAMS @F1@\n1 FAMS @F2@\n1 CHAN\n2 DATE 1 JAN 2020\n"
    "0 @I2@ INDI\n1 NAME مريم /العلوي/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME زينب /الأنصاري/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME أحمد /الهاشمي/\n2 NICK أبو علي\n1 SEX M\n1 FAMC @F1@\n1 BIRT\n2 DATE MAR 1880\n"
    "0 @I5@ INDI\n1 NAME فاطمة /الهاشمي/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I6@ INDI\n1 NAME خالد /الهاشمي/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n1 CHIL @I4@\n1 MARR\n2 DATE 1875\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I6@\n1 DIV\n";

// The whole file in UTF-8, with its header and trailer.
inline QByteArray GedcomFamilyFile() {
  return QByteArray("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n") + GedcomFamilyRecords + "0 TRLR\n";
}
