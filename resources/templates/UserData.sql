-- The empty customer register. Text limits are those of the register's
-- original columns (characters, not bytes); the database refuses a longer
-- text, so a value is never silently cut.
CREATE TABLE info (
    Number   TEXT CHECK (length(Number) <= 255),
    Name     TEXT CHECK (length(Name) <= 50),
    Sex      TEXT CHECK (length(Sex) <= 50),
    Age      TEXT CHECK (length(Age) <= 50),
    Birthday TEXT CHECK (length(Birthday) <= 50),
    Phone    TEXT CHECK (length(Phone) <= 50),
    Email    TEXT CHECK (length(Email) <= 50),
    Address  TEXT CHECK (length(Address) <= 50),
    Operator TEXT CHECK (length(Operator) <= 50),
    Remark   TEXT CHECK (length(Remark) <= 255),
    Photo    TEXT CHECK (length(Photo) <= 255)
);
CREATE INDEX "Number" ON info (Number);
