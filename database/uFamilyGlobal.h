#pragma once
// The plain records in which the database routines hand persons, relations, pictures, options,
// contact details and tree properties to the editing, tree, chart and report code, the query table
// TSet, and the shared state of the one open tree (its path, photos folder, pseudo-root id, user
// name, person cache, window cascade). Nothing here touches the database: dmADO.h and the tree
// routines (uVeroq_Db_*.h) fill and write these records. Also the birth and death date texts of a
// person, loading a picture file and emptying a list of persons.
//
// Conventions: records are values, copied whole; a null column reads as empty text, 0, false or the
// zero date-time. Dates are integer YYYYMMDD values (foundation/QivUtil.h); date-times are TDateTime.
// A person id is a braced upper-case GUID; "0" or empty means no person; "-1" as a father id means
// directly under the tree's root. Genders are "m" and "f" (readers also accept the forms of
// IsMaleGender/IsFemaleGender).

#include "foundation/QivUtil.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QListWidget;
class QTextEdit;

// A query result as texts: row 0 the column names, rows 1..n the records in query order, every row
// as long as row 0. Flags read as "1" and "0".
using TSet = QList<QStringList>;

// ---- Person parts ----

struct TPersonDates {
  int date_of_birth_g = 0;
  int date_of_birth_h = 0;
  int date_of_death_g = 0;
  int date_of_death_h = 0;
  QString place_of_birth;
  QString place_of_death;
  int default_calendar = 0;
  bool operator==(const TPersonDates&) const = default;
};

struct TPersonNames {
  QString person_name;
  QString other_name;
  QString last_name;
  QString family_name;
  QString family_nickname;
  QString nickname;
  QString cognomen;
  QString father_name;  // the father's person_name; read only
  bool is_section = false;
  QString section_type;
  int order_by_father = 0;
  int order_by_mother = 0;
  bool operator==(const TPersonNames&) const = default;
};

struct TPersonText {
  QString notes;
  QString briefing;
  bool operator==(const TPersonText&) const = default;
};

struct TParent {
  QString father_id;
  QString mother_id;
  bool operator==(const TParent&) const = default;
};

// One row of ftPictures.
struct TPPicture {
  QString picture_id;
  QString person_id;
  QString person_name;  // lineage name of the picture's person, filled by list reads
  QImage image;         // the loaded picture, when a reader loaded it (shared, not a copy of pixels)
  int picture_date = 0;
  QString pic_description;
  QString notes;
  bool pic_default = false;  // the person's default picture
  QString file_path;         // a file name inside the photos folder, or a full path
};
using TPicture_Array = QList<TPPicture>;
using TPPictureList = QList<TPPicture>;

// One row of ftPersonOption.
struct TPersonOption {
  QString person_id;
  bool hide_picture = false;
  bool hide_name = false;
  bool deny_publish = false;
  int icon_id = 0;  // index of the person's icon
  QString title;    // suffix shown after the name
  int color = 0;    // $BBGGRR
  bool operator==(const TPersonOption&) const = default;
};

struct TMail_Address {
  QString name;
  QString street_1;
  QString street_2;
  QString neighborhood;
  QString city;
  QString state;
  QString country;
  QString postal_code;
  QString location;
  bool operator==(const TMail_Address&) const = default;
};

struct TItem_Value {
  QString name;   // kind of net account
  QString value;  // the account or address
  bool operator==(const TItem_Value&) const = default;
};
using TItem_Value_List = QList<TItem_Value>;

// One row of ftDetails.
struct TPerson_Details {
  QString person_id;
  QString identity_no;
  QString cell_phone;
  QString home_phone;
  QString email;
  TMail_Address address;       // memo `address`
  TMail_Address work_address;  // memo `work_address`
  TItem_Value_List net_accounts;
  bool operator==(const TPerson_Details&) const = default;
};

// A relation entry; relations travel as TMateList and query tables, so nothing fills it.
struct TRelation {
  int oid = 0;
  QString relation_id;
  QString person_id_1;
  int relation_type = 0;
  QString person_id_2;
  int relation_order = 0;
  QString notes;
};
using TRelation_Array = QList<TRelation>;

// One row of ftPerson plus what the data sheet needs with it.
struct TPerson {
  int oid = 0;
  QString person_id;
  QString father_id;  // "0" none, "-1" under the root
  QString mother_id;  // "0" none
  QString gender;
  QString person_name;   // given name; a section's caption
  QString lineage_name;  // display name built from the father chain
  QString short_name;
  QString other_name;
  QString last_name;
  QString family_name;
  QString family_nickname;
  QString nickname;
  QString cognomen;
  int date_of_birth_g = 0;
  int date_of_birth_h = 0;
  QString place_of_birth;
  int date_of_death_g = 0;
  int date_of_death_h = 0;
  QString place_of_death;
  TPersonDates dates;  // the same dates and places again, with default_calendar
  QString notes;
  QString briefing;
  int display_order = 0;    // place among both parents' children listed together
  int order_by_father = 0;  // 99 = not set
  int order_by_mother = 0;  // 99 = not set
  bool is_dead = false;
  bool is_section = false;  // a grouping node (family, branch), not a person
  QString section_type;
  TPPicture picture;     // the default picture (full reads only)
  TPersonOption option;  // display options (full reads only)
  TRelation_Array relations;
  TPicture_Array pictures;
  TPerson_Details details;
  TDateTime date_created = 0;
  TDateTime date_modified = 0;
  QString user_created;
  QString user_modified;
};

// One spouse of a person.
struct TMate {
  QString mate_id;
  QString mate_name;  // the spouse's lineage name
  QString gender;
  bool split = false;  // divorced
  bool is_dead = false;
  bool operator==(const TMate&) const = default;
};
using TMateList = QList<TMate>;

// The mates of the parent under which the tree frame adds a child; at most MaxMates.
struct TMateStatus {
  static constexpr int MaxMates = 100;
  QString person_id;
  QString gender;
  QString active_mate_id;  // the spouse of the active marriage, else the first mate
  int mate_count = 0;
  std::array<QString, MaxMates> mate_ids;  // mate number n is mate_ids[n - 1]; the first mate_count used

  // Appends a mate id; false (nothing changed) when MaxMates are held already.
  bool AddMateId(const QString& id);
  void Clear();
};

// The properties of a tree, for the new-tree dialog and the properties window.
struct TTreeProperty {
  QString owner_id;
  QString global_parent_id;
  QString owner_name;
  QString tree_name;
  QTextEdit* description_editor = nullptr;  // when set, the description is read into or written from it
  TDateTime last_created = 0;
  TDateTime last_modified = 0;
  QString spare;
  int record_count = 0;
  int person_count = 0;
  int male_count = 0;
  int female_count = 0;
  int marriage_count = 0;
  int section_count = 0;
  int picture_count = 0;
  QString file_name;  // the tree database's file name (new tree: the file to create)
  QString folder;     // new tree only: the folder created under path
  QString path;       // full path of the tree database (new tree: the base location)
  QString size_text;  // formatted file size with its unit
  bool hide_about = false;
};

struct TPerson_Record_Log {
  QString person_id;
  QString user_created;
  TDateTime date_created = 0;
  QString user_modified;
  TDateTime date_modified = 0;
};

// One hit of the person search.
struct TFindResult {
  QString person_id;
  QString name;        // the five-generation name
  QString found_text;  // "caption: value. " for each matching column
  int tag = 0;
};
using TFindResultList = QList<TFindResult>;

struct TPersonName {
  QString person_id;
  QString name;  // lineage name
};
using TPersonNameList = QList<TPersonName>;

// The person behind one item of a list of persons. List widgets keep it as the item's data under
// PersonItemRole (QVariant of TsPerson), so the list owns it and no freeing is needed.
struct TsPerson {
  QString person_id;
  QString text1;
  QString text2;
  QString text3;
};
constexpr int PersonItemRole = 0x0100 + 1;  // Qt::UserRole + 1

// One default picture in the quick-access cache.
struct TPerson_Picture {
  QString person_id;
  QString file_path;
};

// ---- Genders ----

// Male: "m", "M", "1" and "ذكر"; female: "f", "F", "أنثى" and "انثى" (surrounding blanks ignored).
bool IsMaleGender(const QString& gender);
bool IsFemaleGender(const QString& gender);
// The one reading of a stored gender: "m" for every form IsMaleGender accepts, "f" for every form
// IsFemaleGender accepts, anything else trimmed and lower-cased (empty stays empty). SQL reaches it
// as the function NormalizedGender(text) of the data module's connection (dmADO.h).
QString NormalizedGender(const QString& Gender);

// ---- Shared state of the open tree (all start empty, 0 or false) ----

extern QString TreeFilePath;    // the open tree database; empty = no tree is open
extern QString PhotosFolder;    // the open tree's picture folder, ending in "/"
extern QString GlobalParentId;  // cached pseudo-root id; emptied at each open
extern bool HideNickname;       // ftOption.hide_nickname of the open tree
extern QString CurrentUserName; // written into user_created / user_modified (a setting; default empty)
extern QString TreeName;
extern QString OwnerName;
extern bool MaintenanceEnabled;  // MaintainDatabase compacts only while true
extern TMateStatus MateStatus;
extern int CascadeLeft;
extern int CascadeTop;

// ---- Helpers ----

// Empties a list of persons (the items' TsPerson data goes with them). A null list is ignored.
void ClearPersonListBox(QListWidget* ListBox);
// Loads FileName (made absolute) into Bitmap when it is not empty and the file exists. Bitmap stays
// as it was when the name is empty, the file is missing or cannot be decoded; the result says
// whether Bitmap was replaced.
bool LoadPictureIntoBitmap(QImage& Bitmap, const QString& FileName);
// The birth and death dates in one calendar chosen for both (Hijri when both Hijri dates are set,
// else Gregorian when both Gregorian dates or the Gregorian birth are set, else Hijri), as
// YmdToPartialText of the absolute value with "-"; empty for no date.
QString BirthDateText(const TPersonDates& Dates);
QString DeathDateText(const TPersonDates& Dates);
