-- The empty product catalogue. Text limits are those of the catalogue's
-- original columns (characters, not bytes); the database refuses a longer
-- text, so a value is never silently cut.
CREATE TABLE info (
    Number   TEXT CHECK (length(Number) <= 255),
    Type     TEXT CHECK (length(Type) <= 65535),
    Name     TEXT CHECK (length(Name) <= 65535),
    Model    TEXT CHECK (length(Model) <= 65535),
    Price    TEXT CHECK (length(Price) <= 65535),
    Function TEXT CHECK (length(Function) <= 65535),
    Course   TEXT CHECK (length(Course) <= 65535),
    Photo    TEXT CHECK (length(Photo) <= 255)
);
CREATE INDEX "Number" ON info (Number);
