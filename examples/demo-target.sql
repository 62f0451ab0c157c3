-- The demo's target database: the table the query session loads. Its check refuses a negative
-- amount, so one order ends in the bad file.
create table order_summary (
    order_id int primary key,
    customer varchar(60) not null,
    amount decimal(12, 2) check (amount >= 0),
    ordered_on date,
    shipped_on date
);
